# The C++ runtime DLLs that belong to this compiler, copied beside the binaries:
# host-library exceptions cross module boundaries, which needs one shared runtime.
foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "runtime DLL ${dll} not found by ${CMAKE_CXX_COMPILER}")
  endif()
  file(COPY ${dll_path} DESTINATION ${BIN_DIR})
endforeach()

# Header-only Debian libraries, exposed through links so that /usr/include itself never
# reaches the cross include path.
set(THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${THIRD_PARTY_INCLUDE})
foreach(lib nlohmann stb)
  if(EXISTS /usr/include/${lib} AND NOT EXISTS ${THIRD_PARTY_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${THIRD_PARTY_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()
add_library(third_party_headers INTERFACE)
target_include_directories(third_party_headers SYSTEM INTERFACE ${THIRD_PARTY_INCLUDE})
