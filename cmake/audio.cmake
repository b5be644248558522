# SPDX-License-Identifier: MIT
# The speaker's own tools: staverly-tone-probe plays tones through the program's
# speaker; the audio bench measures the synthesiser and the speaker's timing.
add_executable(staverly-tone-probe tools/tone_probe.cpp)
target_link_libraries(staverly-tone-probe PRIVATE staverly_audio)

if(BUILD_TESTING)
  add_executable(audio-bench bench/audio_bench.cpp)
  target_link_libraries(audio-bench PRIVATE staverly_audio)

  # What the speaker really plays, recorded by SDL's disk driver (no sound card
  # needed) and checked for each tone's frequency and length.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME audio.disk_recording
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/audio/disk_recording_test.py $<TARGET_FILE:staverly-tone-probe>)

  # A sound device that never opens is given up for the silent speaker, and an
  # ending signal meanwhile ends the probe at once.
  add_test(NAME audio.device_open
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/audio/device_open_test.py $<TARGET_FILE:staverly-tone-probe>)
  set_tests_properties(audio.device_open PROPERTIES TIMEOUT 120)
endif()
