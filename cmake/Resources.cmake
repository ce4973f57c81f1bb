# ny_resources(TARGET DESCRIPTION.json): turns the module's readable resource description
# into PE resources of the target (see mkres.py for the description's keys).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MKRES ${CMAKE_CURRENT_LIST_DIR}/mkres.py)

function(ny_resources target description)
  get_filename_component(desc_abs ${description} ABSOLUTE)
  get_filename_component(stem ${description} NAME_WE)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.${stem}.rc)
  add_custom_command(OUTPUT ${rc}
    COMMAND ${Python3_EXECUTABLE} ${MKRES} ${desc_abs} ${rc}
    DEPENDS ${desc_abs} ${MKRES} ${ARGN}
    COMMENT "Resources of ${target} from ${description}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
