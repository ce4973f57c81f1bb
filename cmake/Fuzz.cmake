# The native fuzz targets (fuzz/, a project of its own built with the machine's clang into
# build/fuzz), built with every build, and the replay of their corpus as a test of the suite.
include(ExternalProject)
ExternalProject_Add(fuzz_targets
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
add_test(NAME fuzz_corpus_replay COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/replay.sh ${CMAKE_BINARY_DIR}/fuzz)
# make fuzz's script over stand-in targets: findings kept apart from the replayed corpus.
add_test(NAME fuzz_findings COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/fuzz/tests/run_fuzz_test.py
         ${CMAKE_SOURCE_DIR}/fuzz/run-fuzz.sh)
