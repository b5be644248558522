// SPDX-License-Identifier: MIT
// Listening from the editor: H plays from the note the status row counts, L
// plays the block (or what H would) over and over; a key stops either at once,
// even in the middle of a long note, and is taken for nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "sound/sound.hpp"
#include "tests/scenario/editor_support.hpp"

namespace {

using namespace editor_test;

// Treble clef at tempo 6: row 13 sounds 330 Hz, row 12 349 Hz, row 11 392 Hz,
// row 10 440 Hz; a quarter lasts 52 ticks, a whole note 208.
constexpr uint16_t E4 = 330, F4 = 349, G4 = 392, A4 = 440;
// A quarter, a whole, a quarter, a quarter, each a step higher.
constexpr const char* FOUR_NOTES = "<F5> + <Up> <F1> + <Up> <F5> + <Up> +";

// The tones from index `from` on, with the pieces of each note joined: the
// notes of these songs differ in pitch from their neighbours.
std::vector<Tone> notes_heard(const Session& s, size_t from) {
  std::vector<Tone> notes;
  for (size_t i = from; i < s.tones().size(); ++i) {
    const Tone& t = s.tones()[i];
    if (!notes.empty() && notes.back().freq_hz == t.freq_hz) {
      notes.back().ticks = static_cast<uint16_t>(notes.back().ticks + t.ticks);
    } else {
      notes.push_back(t);
    }
  }
  return notes;
}

std::vector<Tone> whole_song() { return {{E4, 52}, {F4, 208}, {G4, 52}, {A4, 52}}; }

TEST(EditorHear, HPlaysFromTheCountedNoteThroughTheLastOneAhead) {
  struct Case {
    const char* name;
    const char* keys;  // after the four notes
    std::vector<Tone> heard;
  };
  const Case cases[] = {
      {"nothing follows the cursor: the whole song", "", whole_song()},
      {"back two notes: the last two", "<Left> <Left>", {{G4, 52}, {A4, 52}}},
      {"back to the first note", "<Left> <Left> <Left> <Left>", whole_song()},
      {"back three and ahead one", "<Left> <Left> <Left> <Right>", {{G4, 52}, {A4, 52}}},
      {"back one, then a note written over the last", "<Left> <Down> <Down> <F5> +", {{E4, 52}, {F4, 208}, {G4, 52}, {F4, 52}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.keys(FOUR_NOTES);
    e.keys(c.keys);
    const Screen before = con_screen();
    const int16_t count = song_count;
    const size_t from = e.s.tones().size();
    e.keys("h");
    EXPECT_EQ(notes_heard(e.s, from), c.heard);
    EXPECT_TRUE(con_screen().cells == before.cells) << "the screen is not as it was";
    EXPECT_EQ(e.s.cursor_row(), before.cursor_row);
    EXPECT_EQ(e.s.cursor_col(), before.cursor_col);
    EXPECT_EQ(song_count, count);
    for (const Tone& t : std::vector<Tone>(e.s.tones().begin() + static_cast<long>(from), e.s.tones().end())) {
      EXPECT_LE(t.ticks, TONE_PIECE_TICKS);
    }
  }
}

TEST(EditorHear, AnEmptySongPlaysNothingAndLDoesNotWaitForever) {
  Editor e;
  e.keys("h l H L");
  EXPECT_TRUE(e.s.tones().empty());
  expect_screen(e.s, e.fresh);
  e.keys("<F5> +");  // the editor still takes keys
  EXPECT_EQ(song_count, 1);
}

struct Stop {
  size_t at_piece = 0;   // the key comes after this many tones of the listening
  const char* key = "";  // what is pressed
};

// Runs the listening key with a key pressed after `stop.at_piece` tones;
// returns the status row's count as it stood at each tone.
std::vector<std::string> listen_until(Editor& e, const char* listen_key, Stop stop) {
  const size_t from = e.s.tones().size();
  std::vector<std::string> counts;
  e.s.during_tones([&](size_t n) {
    counts.push_back(e.s.text_at(0, 70, 10));
    // Far past the stop a key that was not taken would leave the loop
    // playing for ever: end it, and let the counts fail the test.
    if (n - from == stop.at_piece || n - from == stop.at_piece + 5000) e.s.press(stop.key);
  });
  e.keys(listen_key);
  e.s.during_tones({});
  return counts;
}

TEST(EditorHear, AKeyStopsHInTheMiddleOfALongNoteAndIsNotActedOn) {
  // The whole note's pieces begin after the quarter's 18; the key comes in
  // its 10th piece, with 178 of its 208 ticks still to sound.
  for (const char* key : {"+", "q", "<Esc>", "<C-z>", "h"}) {
    SCOPED_TRACE(key);
    Editor e;
    e.keys(FOUR_NOTES);
    const Screen before = con_screen();
    const size_t from = e.s.tones().size();
    const std::vector<std::string> counts = listen_until(e, "h", Stop{18 + 10, key});
    const std::vector<Tone> heard = notes_heard(e.s, from);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (Tone{E4, 52}));
    EXPECT_EQ(heard[1], (Tone{F4, 30})) << "the long note did not stop at the piece the key came in";
    EXPECT_EQ(counts.front(), "count=0   ");
    EXPECT_EQ(counts.back(), "count=1   ");
    // The key was taken: the editor runs on, with the song and screen as they were.
    EXPECT_FALSE(e.s.finished());
    EXPECT_EQ(song_count, 4);
    EXPECT_TRUE(con_screen().cells == before.cells);
    EXPECT_EQ(e.s.cursor_col(), before.cursor_col);
    e.keys("<Up> +");
    EXPECT_EQ(song_count, 5);
  }
}

TEST(EditorHear, LLoopsWhatHWouldPlayUntilAKeyInTheMiddleOfALongNote) {
  Editor e;
  e.keys(FOUR_NOTES);
  e.keys("<Left> <Left> <Left>");  // from the whole note on: 70 + 18 + 18 pieces a round
  const Screen before = con_screen();
  const size_t from = e.s.tones().size();
  listen_until(e, "l", Stop{2 * 106 + 40, "<Right>"});
  const std::vector<Tone> round = {{F4, 208}, {G4, 52}, {A4, 52}};
  std::vector<Tone> wanted;
  for (int i = 0; i < 2; ++i) wanted.insert(wanted.end(), round.begin(), round.end());
  wanted.push_back(Tone{F4, 120});  // stopped in the third round's whole note
  EXPECT_EQ(notes_heard(e.s, from), wanted);
  EXPECT_TRUE(con_screen().cells == before.cells);
  EXPECT_EQ(song_count, 1) << "the Right that stopped the loop moved the count";
}

TEST(EditorHear, LLoopsTheDefinedBlock) {
  Editor e;
  e.keys(FOUR_NOTES);
  e.keys("b 1 <Enter> e 2 <Enter>");
  const Screen before = con_screen();
  const size_t from = e.s.tones().size();
  const std::vector<std::string> counts = listen_until(e, "L", Stop{3 * 88 + 80, "<Space>"});
  std::vector<Tone> wanted;
  for (int i = 0; i < 3; ++i) {
    wanted.push_back(Tone{F4, 208});
    wanted.push_back(Tone{G4, 52});
  }
  wanted.push_back(Tone{F4, 208});
  wanted.push_back(Tone{G4, 30});  // the fourth round stopped ten pieces into its quarter
  EXPECT_EQ(notes_heard(e.s, from), wanted);
  EXPECT_EQ(counts[70], "count=2   ");
  EXPECT_EQ(counts[88], "count=1   ");
  EXPECT_TRUE(con_screen().cells == before.cells);
}

}  // namespace
