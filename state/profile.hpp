// SPDX-License-Identifier: MIT
#pragma once
// What differs between the three programs, fixed when each is built.
#include <cstdint>

struct BuildProfile {
  const char* program_name;  // "staverly-text", ...
  int16_t song_capacity;     // N: entries of the song arrays in use (4096 or 2048)
  bool has_help;             // the key summary, its keys and "Hit ? for help"
  bool graphics;             // 640 x 200 mode, note font, upper glyphs, indicator layout
  // Entries a song holds: N - 1, so that the index of the next entry stays
  // within the arrays (state/song.hpp).
  constexpr int16_t song_room() const { return static_cast<int16_t>(song_capacity - 1); }
};

inline constexpr int16_t SONG_CAPACITY_MAX = 4096;  // the arrays are sized for the largest build

extern const BuildProfile text_profile;
extern const BuildProfile graphics_profile;
extern const BuildProfile compact_profile;
// The command-line player, exporter and importer: songs as long as the text build's.
extern const BuildProfile cli_profile;
