// SPDX-License-Identifier: MIT
// A long key storm for one build: staverly-key-storm text|graphics|compact KEYS [SEED]
// Run it in a scratch directory: the storm saves songs there.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <filesystem>

#include "state/profile.hpp"
#include "screen/note_font.hpp"
#include "tests/support/key_storm.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s text|graphics|compact KEYS [SEED]\n", argv[0]);
    return 2;
  }
  const BuildProfile* profile = std::strcmp(argv[1], "text") == 0       ? &text_profile
                                : std::strcmp(argv[1], "graphics") == 0 ? &graphics_profile
                                                                        : &compact_profile;
  // The graphics build finds its note font beside the program, as the real
  // one does: the storm runs in a scratch directory without one.
  std::error_code error;
  program_dir = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
  // Songs kept for recovery (Esc's discarded ones) stay in the scratch
  // directory too.
  ::setenv("XDG_STATE_HOME", (std::filesystem::current_path(error) / "state").c_str(), 1);
  long keys = std::atol(argv[2]);
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  KeyStormResult r = run_key_storm(*profile, seed, keys);
  std::printf("%s: %ld keys, %ld program runs, %ld tones, highest song_count %d\n", profile->program_name,
              r.keys_typed, r.program_runs, r.tones, r.max_song_count);
  for (int code = 0; code < 256; ++code) {
    if (r.exits[code] != 0) std::printf("  exit code %d: %ld runs\n", code, r.exits[code]);
  }
  if (!r.failure.empty()) {
    std::printf("FAILED: %s\n", r.failure.c_str());
    return 1;
  }
  return 0;
}
