# SPDX-License-Identifier: MIT
# Libraries the end-to-end tests load before a program (LD_PRELOAD) to bring
# about conditions a test cannot otherwise make, such as a machine out of
# memory. Built beside the programs, where the tests look for them.
add_library(no-screen-images MODULE tests/e2e/shims/no_screen_images.cpp)
target_include_directories(no-screen-images PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(no-screen-images PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(no-screen-images PROPERTIES PREFIX "")
# The editors' own C++ runtime (see STAVERLY_STATIC_CXX_RUNTIME) can only be
# refused memory through malloc.
if(STAVERLY_CXX_RUNTIME_LINKED_IN)
  target_compile_definitions(no-screen-images PRIVATE STAVERLY_CXX_RUNTIME_LINKED_IN)
endif()
add_library(screen-writes MODULE tests/e2e/shims/screen_writes.cpp)
target_link_libraries(screen-writes PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(screen-writes PROPERTIES PREFIX "")
