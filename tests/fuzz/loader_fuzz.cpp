// SPDX-License-Identifier: MIT
// Files of any content through the song loader of each song capacity, and
// through the MIDI, PLAY string and ABC readers; any difference from what the
// bytes hold, any note a song cannot keep, and any memory fault stops the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/profile.hpp"
#include "tests/support/interchange_check.hpp"
#include "tests/support/loader_check.hpp"

namespace {

void stop_on(const std::string& failure, const char* reader, size_t size) {
  if (failure.empty()) return;
  std::fprintf(stderr, "%s, %zu bytes: %s\n", reader, size, failure.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const BuildProfile* profile : {&text_profile, &graphics_profile}) {
    stop_on(check_song_load({data, size}, *profile), profile->program_name, size);
  }
  stop_on(check_midi_read({data, size}).failure, "MIDI reader", size);
  stop_on(check_play_read({data, size}).failure, "PLAY string reader", size);
  stop_on(check_abc_read({data, size}).failure, "ABC reader", size);
  return 0;
}
