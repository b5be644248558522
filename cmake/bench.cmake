# SPDX-License-Identifier: MIT
# What the benchmarks in bench/ need built, loaded before a program with
# LD_PRELOAD: present-log notes when the graphics window shows each picture
# (for the start-up times); sound-log watches the sound device the program
# opens (for how soon a key is heard, and whether the device is kept fed).
add_library(present-log MODULE bench/shims/present_log.cpp)
target_link_libraries(present-log PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(present-log PROPERTIES PREFIX "")

# The undo history's memory and speed.
add_executable(undo-bench bench/undo_bench.cpp)
target_link_libraries(undo-bench PRIVATE staverly_logic)

add_library(sound-log MODULE bench/shims/sound_log.cpp)
target_include_directories(sound-log PRIVATE ${SDL2_INCLUDE_DIRS})
target_link_libraries(sound-log PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(sound-log PROPERTIES PREFIX "")

# The stave drawn from a long song, and its scroll steps, in the process.
add_executable(song-view-bench bench/song_view_bench.cpp)
target_link_libraries(song-view-bench PRIVATE staverly_logic)

# A sound device paced at real time that listens for dropouts.
add_library(paced-sink MODULE bench/shims/paced_sink.cpp)
target_include_directories(paced-sink PRIVATE ${SDL2_INCLUDE_DIRS})
target_link_libraries(paced-sink PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
set_target_properties(paced-sink PROPERTIES PREFIX "")
