// SPDX-License-Identifier: MIT
#pragma once
// Key storms: long random key sequences typed into the whole program through
// the headless devices, with the program's invariants checked at every key.
#include <cstdint>
#include <string>

#include "state/profile.hpp"

struct KeyStormResult {
  long keys_typed = 0;     // keys the program took
  long program_runs = 0;   // starts of the program (it is started again when it ends)
  long tones = 0;          // tones sounded
  long exits[256] = {};    // how often each exit code ended a run
  int max_song_count = 0;  // highest song_count seen
  std::string failure;     // the first broken invariant, empty if none
};

// Types `keys` random keys (seeded) into the program of `profile`, in the
// current directory (songs are saved there: use a scratch directory).
KeyStormResult run_key_storm(const BuildProfile& profile, uint64_t seed, long keys);
