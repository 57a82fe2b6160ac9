# Run as cmake -DFOLDER=... -DABOVE=... -DSTAMP=... -P check_includes.cmake:
# fails when a file of the source folder FOLDER includes a header of one of
# the folders named in ABOVE (a comma-separated list of src/'s folders that
# stand above FOLDER), and touches STAMP when none does.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" above "${ABOVE}")
file(GLOB files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
list(SORT files)
get_filename_component(layer "${FOLDER}" NAME)
set(wrong 0)
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "include[ \t]*[<\"](([a-z0-9_]+)/[^>\"]*)" AND CMAKE_MATCH_2 IN_LIST above)
      message("${file}: includes ${CMAKE_MATCH_1}, of ${CMAKE_MATCH_2}/, "
              "a folder above ${layer}/")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endforeach()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "src/${layer}/ may include only its own headers and those of the folders below it")
endif()
file(TOUCH "${STAMP}")
