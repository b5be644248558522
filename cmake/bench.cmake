# What the benchmarks in bench/ need built: present-log notes when the
# graphics window shows each picture (loaded with LD_PRELOAD), for the
# start-up times.
add_library(present-log MODULE bench/shims/present_log.cpp)
target_link_libraries(present-log PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(present-log PROPERTIES PREFIX "")

# The undo history's memory and speed.
add_executable(undo-bench bench/undo_bench.cpp)
target_link_libraries(undo-bench PRIVATE staverly_logic)
