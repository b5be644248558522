# SPDX-License-Identifier: MIT
# speaker-faults measures how the speaker keeps time without a sound device
# and when the device goes away during a song.
add_executable(speaker-faults tools/speaker_faults.cpp)
target_link_libraries(speaker-faults PRIVATE staverly_audio)
