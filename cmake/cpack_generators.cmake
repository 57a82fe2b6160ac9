# Read by cpack for each generator. The .deb, one package of the listed
# components, takes the compressed manual page, the Debian changelog and
# the copyright in place of the plain page; every other package holds what
# cmake --install installs.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL program documents debian)
endif()
