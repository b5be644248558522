// SPDX-License-Identifier: MIT
// One clear puts every group of the song and editor state back to its start
// value, whichever field was changed, and keeps what main() chose.
#include <gtest/gtest.h>

#include "state/state.hpp"

namespace {

template <typename Group>
bool is_fresh(const Group& group) {
  return group == Group{};
}

TEST(StateReset, ClearingPutsEveryGroupBackAndKeepsTheProgramsDirectory) {
  state_clear_all();
  song_pitch[SONG_CAPACITY_MAX - 1] = 440;
  song_count = 12;
  sel_dotted = 1;
  upper_glyph = 0xC0;
  key_flat[24] = 1;
  under_mark = 'x';
  block_refusal_shown = 1;
  octave_factor = 4.0f;
  load_stop = 1;
  help_image = std::make_unique<ScreenImage>();
  note_font = std::make_unique<NoteFontTable>();
  program_dir = "/opt/tunes/bin";

  state_clear_all();

  EXPECT_TRUE(is_fresh(song_state));
  EXPECT_TRUE(is_fresh(selection));
  EXPECT_TRUE(is_fresh(stave_state));
  EXPECT_TRUE(is_fresh(block_state));
  EXPECT_EQ(octave_factor, 1.0f);
  EXPECT_EQ(speed_factor, 1.0f);
  EXPECT_EQ(load_stop, 0);
  EXPECT_EQ(help_image, nullptr);
  EXPECT_EQ(note_font, nullptr);
  EXPECT_EQ(program_dir, "/opt/tunes/bin");
  program_dir.clear();
}

}  // namespace
