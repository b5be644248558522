// SPDX-License-Identifier: MIT
// The editor's cursor keys: the mark over the stave, the count, the limits.
#include <gtest/gtest.h>

#include "tests/scenario/editor_support.hpp"

namespace {

using namespace editor_test;

TEST(EditorStart, MarkOnTheBottomLineAtColumnSixAndTheIndicatorBlank) {
  Editor e(text_profile, [] {
    // A selection carried over from an earlier song is not shown.
    note_ticks = 52;
    sel_quarter = 1;
    sel_dotted = 1;
    note_glyph = 0x02;
  });
  e.expect_mark(13, 6);
  EXPECT_EQ(under_mark, LINE);
  EXPECT_EQ(song_count, 0);
  for (int r = 0; r <= 2; ++r) EXPECT_EQ(e.s.text_at(r, 0, 11), std::string(11, ' ')) << "row " << r;
  EXPECT_EQ(e.s.row_text(0), "");
}

// Every case starts on a fresh stave at (13, 6); an entry lies ahead of the
// count so Ctrl-Right can move.
TEST(EditorCursor, MovesAsTheKeysSay) {
  struct Case {
    const char* script;
    int row, col;
  };
  const Case cases[] = {
      {"<Up>", 12, 6},
      {"<Down>", 14, 6},
      {"<Down> <Down> <Down> <Down>", 17, 6},
      {"<Down> <Down> <Down> <Down> <Down>", 5, 6},  // below 17 wraps to the top line
      {"<PgUp>", 5, 6},
      {"<PgUp> <PgDn>", 13, 6},
      {"<Down> <PgDn>", 13, 6},
      {"<PgUp> <Up>", 4, 6},
      {"<PgUp> <Up> <Up>", 3, 11},  // near the indicator the cursor jumps to column 11
      {"<C-Right> <PgUp> <Up> <Up>", 3, 11},
      {"<PgUp> <Up> <Up> <Up>", 2, 11},
      {"<PgUp> <Up> <Up> <Up> <Up>", 13, 11},  // above row 2 wraps to the bottom line
      {"<C-Right> <C-Right> <C-Right> <C-Right> <PgUp> <Up> <Up>", 3, 10},  // column 10 is not below 10
      {"<C-Right> <C-Right> <C-Right>", 13, 9},
      {"<C-Right> <C-Left>", 13, 6},
      {"<C-Left>", 13, 6},  // not left of first_col
      {"<Up> <C-Right> <C-Left> <C-Left> <Down>", 13, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Editor e(text_profile, song_of(0, 20));
    e.keys(c.script);
    e.expect_mark(c.row, c.col);
    // Nothing else on the screen changed: every cell the mark left has its
    // character back.
    Screen25 expected = e.fresh;
    set_cell(expected, 13, 6, LINE);
    set_cell(expected, c.row, c.col, MARK);
    expect_screen(e.s, expected);
    EXPECT_EQ(song_count, 0);
  }
}

TEST(EditorCursor, CtrlRightNeedsAnEntryAfterTheCount) {
  Editor e(text_profile, song_of(3));
  e.keys("<C-Right>");
  e.expect_mark(13, 6);
  EXPECT_EQ(song_count, 3);
}

TEST(EditorCursor, LeftAndRightStepOneNoteAndShowTheCount) {
  Editor e(text_profile, song_of(5));
  e.keys("s s s");  // three key marks put the cursor at column 9
  measure_fill = 40;
  e.keys("<Right>");  // entry 5 is empty: nothing happens
  e.expect_mark(13, 9);
  EXPECT_EQ(song_count, 5);
  EXPECT_EQ(measure_fill, 40);
  EXPECT_EQ(e.s.row_text(0), "");

  e.keys("<Left>");
  e.expect_mark(13, 8);
  EXPECT_EQ(song_count, 4);
  EXPECT_EQ(measure_fill, 0);
  EXPECT_EQ(e.s.text_at(0, 70, 8), "count=4 ");
  EXPECT_EQ(e.s.char_at(13, 9), LINE);  // the cell the mark left

  e.keys("<Left>");
  e.expect_mark(13, 7);
  EXPECT_EQ(song_count, 3);
  EXPECT_EQ(e.s.char_at(13, 8), '#');

  measure_fill = 40;
  e.keys("<Right>");  // entry 4 exists
  e.expect_mark(13, 8);
  EXPECT_EQ(song_count, 4);
  EXPECT_EQ(measure_fill, 0);
  EXPECT_EQ(e.s.text_at(0, 70, 8), "count=4 ");
  EXPECT_EQ(e.s.char_at(13, 7), '#');
}

TEST(EditorCursor, LeftStopsAtFirstColAndNeverTakesTheCountBelowZero) {
  Editor e(text_profile, song_of(1));
  e.keys("<Left>");  // at first_col: nothing
  e.expect_mark(13, 6);
  EXPECT_EQ(song_count, 1);
  e.keys("s s <Left>");
  EXPECT_EQ(song_count, 0);
  e.keys("<Left>");  // a key mark's column, no note behind it
  e.expect_mark(13, 6);
  EXPECT_EQ(song_count, 0);
  EXPECT_EQ(e.s.text_at(0, 70, 8), "count=0 ");
  EXPECT_EQ(e.s.char_at(13, 7), '#');
}

TEST(EditorCursor, RightAndCtrlRightStopAtTheLastIndex) {
  for (const BuildProfile* profile : {&compact_profile, &text_profile}) {
    SCOPED_TRACE(profile->program_name);
    const int n = profile->song_capacity;
    Editor e(*profile, song_of(n - 2, 2));  // every entry of the arrays in use holds a note
    e.keys("<Right>");
    EXPECT_EQ(song_count, n - 1);
    EXPECT_EQ(e.s.text_at(0, 70, 10), "count=" + std::to_string(n - 1));
    e.keys("<Right> <C-Right>");
    EXPECT_EQ(song_count, n - 1);
    e.expect_mark(13, 7);
  }
}

// Keys that step the cursor right stop at the note area's last column, so
// that no key mark or dot lands on the frame's right end or behind it, and
// nothing is ever written on the next row.
TEST(EditorCursor, SteppingRightStopsAtTheNoteAreasLastColumn) {
  // No entry ahead: Right and Ctrl+Right have no song to show further on.
  Editor e(text_profile, song_of(0));
  e.keys(repeat("s", 100));
  e.expect_mark(13, 74);
  EXPECT_EQ(e.s.char_at(13, 73), '#');
  e.keys("<F2> | <C-Right> f n <Right>");
  e.expect_mark(13, 74);
  EXPECT_EQ(sel_dotted, 0);
  EXPECT_EQ(first_col, 6);
  EXPECT_EQ(song_count, 0);
  EXPECT_EQ(e.s.row_text(14), "");
  EXPECT_EQ(e.s.text_at(1, 0, 11), std::string(11, ' '));
  // The frame's right end, and what lies beyond it, untouched on every row.
  for (int r = 0; r <= 24; ++r) EXPECT_EQ(e.s.text_at(r, 75, 5), e.fresh[static_cast<size_t>(r)].substr(75)) << r;
  e.keys("<C-Left>");
  e.expect_mark(13, 73);
  // Each of the stepping keys on its own, from column 73.
  for (const char* key : {"s", "f", "n", "<F2>", "<C-Right>"}) {
    SCOPED_TRACE(key);
    Editor one(text_profile, song_of(0, 200));
    one.keys(repeat("<C-Right>", 67));
    one.expect_mark(13, 73);
    one.keys(key);
    one.keys(key);
    one.expect_mark(13, 74);
    for (int r = 5; r <= 13; ++r) EXPECT_EQ(one.s.char_at(r, 75), static_cast<uint8_t>(one.fresh[static_cast<size_t>(r)][75])) << r;
  }
}

TEST(EditorCursor, UnknownKeysChangeNothing) {
  Editor e(text_profile, song_of(2, 1));
  e.keys("<C-Home> <C-End> <F11> <F12> <A-F1> <C-F5> <S-F1> x z 1 <Enter> <Tab> <Bksp> <A-x>");
  expect_screen(e.s, e.fresh);
  e.expect_mark(13, 6);
  EXPECT_EQ(song_count, 2);
  EXPECT_EQ(note_ticks, 208);
  EXPECT_FALSE(e.s.finished());
}

}  // namespace
