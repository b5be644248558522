# SPDX-License-Identifier: MIT
# Every include points down the layers that docs/architecture.md draws.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers.includes_point_down
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/layers/check_includes.py ${CMAKE_SOURCE_DIR})
