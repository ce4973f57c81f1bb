# Public headers that stand on their own: each is compiled as the one line of a source file of
# its own, in an object library of the normal build, so a header that leans on an include its
# user happened to make first fails `make build`.
#
#   ny_check_headers(NAME BASE FOLDER HEADERS GLOB... LIBS TARGET...)
#
# BASE is the folder the headers are included from (a header base/engine/X.h is included as
# "engine/X.h"); GLOB patterns are relative to the calling folder, so a new header is checked
# without a line of its own. LIBS are what the headers' users link: their include folders and
# definitions, nothing more.
function(ny_check_headers name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BASE" "HEADERS;LIBS")
  cmake_path(ABSOLUTE_PATH arg_BASE BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE base)
  file(GLOB headers LIST_DIRECTORIES false CONFIGURE_DEPENDS ${arg_HEADERS})
  if(NOT headers)
    message(FATAL_ERROR "ny_check_headers(${name}): no header matches ${arg_HEADERS}")
  endif()
  set(sources)
  foreach(header ${headers})
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${base} OUTPUT_VARIABLE included)
    string(MAKE_C_IDENTIFIER "${included}" stem)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${included}\"\n")  # rewritten only when it changes
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PRIVATE ${base})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
endfunction()
