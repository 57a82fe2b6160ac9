# Installation and packages. cmake --install puts the program, its manual
# page and its documents in the GNU places; cpack makes a .deb and a
# .tar.gz of them on Linux, and a .zip of the program and its documents,
# side by side, for Windows.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CALLSUM_BIN_DIR .)
  set(CALLSUM_DOC_DIR .)
else()
  set(CALLSUM_BIN_DIR ${CMAKE_INSTALL_BINDIR})
  set(CALLSUM_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
endif()

install(TARGETS callsum DESTINATION ${CALLSUM_BIN_DIR} COMPONENT program)
install(FILES README.md LICENSE DESTINATION ${CALLSUM_DOC_DIR} COMPONENT documents)
install(FILES
  examples/TELVANE.FON examples/TELVANE.C.txt examples/TELVANE.Y.txt examples/TELVANE.M.txt
  DESTINATION ${CALLSUM_DOC_DIR}/examples COMPONENT documents)

if(NOT WIN32)
  install(FILES doc/callsum.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

  # Debian wants the manual page and the changelog compressed with gzip -9n
  # (no name or time in the header, so every build gives the same bytes),
  # and the copyright in the package's documents. These go into the .deb
  # only (see cmake/cpack_generators.cmake), never into a plain install.
  set(CALLSUM_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
  set(CALLSUM_DEBIAN_GZ ${CALLSUM_DEBIAN_DIR}/callsum.1.gz ${CALLSUM_DEBIAN_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${CALLSUM_DEBIAN_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CALLSUM_DEBIAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy
      ${PROJECT_SOURCE_DIR}/doc/callsum.1 ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
      ${CALLSUM_DEBIAN_DIR}
    COMMAND gzip -9nf ${CALLSUM_DEBIAN_DIR}/callsum.1 ${CALLSUM_DEBIAN_DIR}/changelog
    DEPENDS doc/callsum.1 packaging/debian/changelog
    VERBATIM)
  add_custom_target(callsum_debian_documents ALL DEPENDS ${CALLSUM_DEBIAN_GZ})
  install(FILES ${CALLSUM_DEBIAN_DIR}/callsum.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${CALLSUM_DEBIAN_DIR}/changelog.gz packaging/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# Two builds of the same source give the same packages, byte for byte, in
# whatever folders they are made. The program holds no path of the build:
# its file names are kept relative to the source and build folders.
foreach(target callsum ${CALLSUM_LIBRARIES})
  target_compile_options(${target} PRIVATE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endforeach()

# The time of the latest entry of the Debian changelog ("Wed, 23 Dec 2026
# 12:00:00 +0000" on its last line), in seconds since 1970 (UTC), in VAR.
function(callsum_changelog_time changelog var)
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${changelog}: the latest entry's last line gives no date such as \"Wed, 23 Dec 2026 12:00:00 +0000\"")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND months ${CMAKE_MATCH_2} month)
  set(year ${CMAKE_MATCH_3})
  math(EXPR seconds_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  # Days since 1 March of year 0, counting each year from March so that
  # the leap day comes last; 719468 of them fall before 1 January 1970.
  if(month LESS 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 10")
  else()
    math(EXPR month "${month} - 2")
  endif()
  math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400
    + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
  math(EXPR time "${days} * 86400 + ${seconds_of_day} - ${offset}")
  set(${var} ${time} PARENT_SCOPE)
endfunction()

# Every package gives its files the changelog's time, unless the caller sets
# SOURCE_DATE_EPOCH (see cmake/cpack_generators.cmake).
set(CALLSUM_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CALLSUM_CHANGELOG})
callsum_changelog_time(${CALLSUM_CHANGELOG} CPACK_CALLSUM_SOURCE_DATE_EPOCH)

set(CPACK_PACKAGE_VENDOR "the callsum authors")
set(CPACK_PACKAGE_CONTACT "callsum maintainers <maintainers@callsum.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "summarise a Telvane call log by name and number")
set(CPACK_PACKAGE_DESCRIPTION
  "callsum reads the call log of the Telvane communications program, one line
per call, and writes a report of the number of calls, the total time on line
and the calls whose times were not logged, for every name and number: for the
whole log, by year or by month, as a byte-exact text report, as CSV, as a
JSON document or as an HTML page with a chart.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generators.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
