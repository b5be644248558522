# SPDX-License-Identifier: MIT
# Key storms over the whole program (long runs by hand; a short one is a test).
add_executable(staverly-key-storm tests/fuzz/key_storm_main.cpp tests/support/key_storm.cpp)
target_link_libraries(staverly-key-storm PRIVATE staverly_headless)
