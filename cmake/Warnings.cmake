# Compiler warnings per target. Product code (the deliverables, the stand-ins, the tools) must
# build without a warning: project_warnings turns every warning into an error. Test code
# (targets defined under a tests/ folder) links test_warnings: the same warnings, not fatal.
# GoogleTest is built from outside the source tree and keeps its own settings.
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Werror)
add_library(test_warnings INTERFACE)
target_compile_options(test_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

# Links each target of the source tree below `dir` to its warnings target, so that a new
# target needs no line of its own. Test executables (ny_test) mark themselves NY_TEST.
function(ny_link_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(is_test ${t} NY_TEST)
    if(is_test OR dir MATCHES "/tests(/|$)")
      target_link_libraries(${t} PRIVATE test_warnings)
    else()
      target_link_libraries(${t} PRIVATE project_warnings)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${sub}" NORMALIZE inside)
    if(inside)
      ny_link_warnings(${sub})
    endif()
  endforeach()
endfunction()
