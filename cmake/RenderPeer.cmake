# The render benchmark's native peer (zbuffer/bench/peer/, a project of its own built with the
# machine's compiler into build/render-peer), built with every build. Without the off-screen
# OpenGL library the peer's project builds nothing and the benchmark script skips the peer.
include(ExternalProject)
ExternalProject_Add(render_peer
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/zbuffer/bench/peer
  BINARY_DIR ${CMAKE_BINARY_DIR}/render-peer
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release
  # Configured again at every build, so that a library installed since is found.
  BUILD_COMMAND ${CMAKE_COMMAND} . COMMAND ${CMAKE_COMMAND} --build .
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
