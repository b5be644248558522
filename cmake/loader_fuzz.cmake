# SPDX-License-Identifier: MIT
# The song loader, the MIDI reader and the PLAY string reader under libFuzzer.
# `make fuzz-loader` configures a build with clang and STAVERLY_FUZZ=ON; the
# default build only replays the fuzzer's hand-made corpus through them as tests.
set_source_files_properties(tests/unit/songfile_corpus_test.cpp PROPERTIES
  COMPILE_DEFINITIONS "LOADER_CORPUS_DIR=\"${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/loader\"")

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
endif()
