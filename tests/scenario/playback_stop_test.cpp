// SPDX-License-Identifier: MIT
// Esc or Ctrl+C stops a playback at once: the song from the play loop, the
// editor's P (song or defined block). The Esc does nothing else; a Ctrl+C
// keeps its meaning where it has one (at a question it ends the program).
// Any other key typed meanwhile waits for the playback to end, as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/state.hpp"
#include "tests/scenario/editor_support.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using namespace editor_test;

const std::vector<Tone> THREE_TONES = {{262, 60}, {REST_PITCH, 96}, {294, 30}};

// Presses key once the n-th tone from `from` has sounded.
void press_after_tone(Session& s, size_t from, size_t n, const char* key) {
  s.during_tones([&s, from, n, key](size_t sounded) {
    if (sounded == from + n) s.press(key);
  });
}

std::vector<Tone> tones_from(const Session& s, size_t from) {
  return std::vector<Tone>(s.tones().begin() + static_cast<long>(from), s.tones().end());
}

class PlaybackStop : public SongDirTest {};

TEST_F(PlaybackStop, EscOrCtrlCStopsThePlayLoopsSong) {
  struct Case {
    const char* key;
    bool ends;  // Ctrl+C at the question that follows ends the program
  };
  for (const Case c : {Case{"<Esc>", false}, Case{"<C-c>", true}}) {
    SCOPED_TRACE(c.key);
    write_bytes("tune.sng", THREE_NOTES);
    Session s(text_profile);
    s.keys("2");
    press_after_tone(s, 0, 1, c.key);
    s.type_line("tune");
    EXPECT_EQ(s.tones(), (std::vector<Tone>{THREE_TONES[0]}));
    ASSERT_EQ(s.finished(), c.ends);
    if (c.ends) {
      EXPECT_EQ(s.exit_code(), 130);
      continue;
    }
    // The loop asks for the next song; an empty name ends it.
    s.during_tones({});
    s.type_line("");
    EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
  }
}

TEST_F(PlaybackStop, EscOrCtrlCStopsTheEditorsPlayAndLeavesTheSongAndEditorAlone) {
  struct Case {
    const char* name;
    const char* answer;  // to "(D/S)"
    const char* key;
    std::vector<Tone> heard;
    int mark_moved;  // rows the mark went up: the key acted on after the playback
  };
  const Case cases[] = {
      {"the song, Esc", "s", "<Esc>", {THREE_TONES[0]}, 0},
      {"the song, Ctrl+C", "s", "<C-c>", {THREE_TONES[0]}, 0},
      {"the block, Esc", "d", "<Esc>", {THREE_TONES[0], THREE_TONES[1]}, 0},
      {"another key waits for the end", "s", "<Up>", THREE_TONES, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e(text_profile, [] {
      put_three_notes();
      block_start = 0;
      block_end = 2;
    });
    const int16_t row = mark_row;
    const size_t from = e.s.tones().size();
    press_after_tone(e.s, from, c.heard.size() == 3 ? 1 : c.heard.size(), c.key);
    e.keys("p");
    e.type_line(c.answer);
    e.s.during_tones({});
    EXPECT_EQ(tones_from(e.s, from), c.heard);
    EXPECT_FALSE(e.s.finished());
    // Esc did not discard the song, and the editor takes keys as before.
    EXPECT_EQ(song_count, 3);
    EXPECT_EQ(mark_row, row - c.mark_moved);
    e.keys("<Down>");
    EXPECT_EQ(mark_row, row - c.mark_moved + 1);
  }
}

}  // namespace
