# Read by cpack for each generator. The .deb, one package of the listed
# components, takes the compressed manual page, the Debian changelog and
# the copyright in place of the plain page; every other package holds what
# cmake --install installs.
#
# Every file of every package, and the packages' own headers, carry the
# time of SOURCE_DATE_EPOCH, which cpack reads; unless the caller has set
# it, that is the time of the latest entry of the Debian changelog, so that
# two builds of the same source give the same packages.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_CALLSUM_SOURCE_DATE_EPOCH})
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL program documents debian)
endif()
