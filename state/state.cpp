// SPDX-License-Identifier: MIT
#include "state/state.hpp"

#include <algorithm>

// Holds the build in use and the global state groups, with two resets: song_reset empties only the
// song and a few stave fields, while state_clear_all sets every group back to its default value at
// once.
const BuildProfile* build_profile = &text_profile;

SongState song_state;
SongFileState song_file;
SelectionState selection;
StaveState stave_state;
BlockState block_state;
SessionState session;
ProgramFiles program_files;

int16_t song_capacity() { return build_profile->song_capacity; }

void song_reset() {
  measure_fill = 0;
  song_count = 0;
  song_changed = 0;
  song_file = {};  // a new song has no file yet
  bass_clef = 0;
  first_col = 6;
  // Only the first song_capacity() entries, this build's N, are zeroed; entries beyond it in the
  // larger arrays are left as they are.
  std::fill(std::begin(song_pitch), std::begin(song_pitch) + song_capacity(), uint16_t{0});
  std::fill(std::begin(song_duration), std::begin(song_duration) + song_capacity(), uint16_t{0});
  std::fill(std::begin(key_sharp), std::end(key_sharp), int16_t{0});
  std::fill(std::begin(key_flat), std::end(key_flat), int16_t{0});
}

void state_clear_all() {
  song_state = {};
  song_file = {};
  selection = {};
  stave_state = {};
  block_state = {};
  session = {};
  // ProgramFiles is not reassigned, so program_dir stays and only the font table is released.
  program_files.note_font.reset();
}
