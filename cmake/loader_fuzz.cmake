# SPDX-License-Identifier: MIT
# The song loader, the MIDI reader and the PLAY string reader under libFuzzer,
# and the ABC reader under a fuzzer of its own. `make fuzz-loader` and `make
# fuzz-abc` configure a build with clang and STAVERLY_FUZZ=ON; the default
# build only replays the fuzzers' hand-made corpora through them as tests.
set_source_files_properties(tests/unit/songfile_corpus_test.cpp PROPERTIES
  COMPILE_DEFINITIONS "LOADER_CORPUS_DIR=\"${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/loader\";ABC_CORPUS_DIR=\"${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/abc\"")

option(STAVERLY_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(STAVERLY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with CXX=clang++")
  endif()
  # The fuzzer steers by the coverage of the logic it drives.
  target_compile_options(staverly_logic PRIVATE -fsanitize=fuzzer-no-link)
  add_executable(loader-fuzz tests/fuzz/loader_fuzz.cpp tests/support/loader_check.cpp tests/support/interchange_check.cpp)
  target_link_libraries(loader-fuzz PRIVATE staverly_logic)
  target_compile_options(loader-fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(loader-fuzz PRIVATE -fsanitize=fuzzer)
  add_executable(abc-fuzz tests/fuzz/abc_fuzz.cpp tests/support/interchange_check.cpp)
  target_link_libraries(abc-fuzz PRIVATE staverly_logic)
  target_compile_options(abc-fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(abc-fuzz PRIVATE -fsanitize=fuzzer)
endif()
