// SPDX-License-Identifier: MIT
// How entered notes and bar lines lie on the stave, and the scroll that the
// notes bring at the right end.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/editor_support.hpp"
#include "tests/support/stave_columns.hpp"

namespace {

using namespace editor_test;

constexpr uint8_t QUARTER = 0x02;

bool is_bar(const Session& s, int c) {
  for (int r = 6; r <= 12; ++r) {
    if (s.char_at(r, c) != VBAR) return false;
  }
  return s.char_at(5, c) == LINE && s.char_at(13, c) == LINE;
}

TEST(StaveSpacing, QuartersInFourFourStandTwoApartWithABarAfterEachMeasure) {
  Editor e;  // 4/4
  e.keys("<Up> <Up> <Up> <Up> <F5>");  // the middle line
  e.keys(repeat("+", 9));
  for (int c : {6, 8, 10, 12, 15, 17, 19, 21, 24}) EXPECT_EQ(e.s.char_at(9, c), QUARTER) << "column " << c;
  for (int c : {7, 9, 11, 13, 16, 18, 20, 22, 25}) EXPECT_EQ(e.s.char_at(9, c), LINE) << "column " << c;
  EXPECT_TRUE(is_bar(e.s, 14));
  EXPECT_TRUE(is_bar(e.s, 23));
  e.expect_mark(9, 26);
  EXPECT_EQ(song_count, 9);
  EXPECT_EQ(measure_fill, 52);
}

TEST(StaveSpacing, NearTheRightEndTheMarkStopsAtSeventyTwoAndTheStaveScrolls) {
  Editor e;
  // A divider at 6 makes every measure start nine columns on from 7: the
  // eighth measure starts at 70.
  e.keys("<Up> <Up> <Up> <Up> | <F5>");
  e.keys(repeat("+", 28));
  e.expect_mark(9, 70);
  EXPECT_TRUE(is_bar(e.s, 69));

  e.keys("+");  // a quarter at 70: the measure stays open, the mark goes on to 72
  EXPECT_EQ(e.s.char_at(9, 70), QUARTER);
  EXPECT_EQ(e.s.char_at(9, 71), LINE);
  e.expect_mark(9, 72);
  EXPECT_EQ(e.s.char_at(9, 7), QUARTER);  // nothing scrolled yet
  EXPECT_EQ(e.s.char_at(9, 9), QUARTER);

  e.keys("+");  // a quarter at 72: the stave moves two columns
  EXPECT_EQ(e.s.char_at(9, 70), QUARTER);
  EXPECT_EQ(e.s.char_at(9, 71), LINE);
  EXPECT_EQ(e.s.char_at(9, 68), QUARTER);
  EXPECT_EQ(e.s.char_at(9, 69), LINE);
  EXPECT_TRUE(is_bar(e.s, 67));
  e.expect_mark(9, 72);
  EXPECT_EQ(e.s.char_at(9, 74), LINE);
  EXPECT_EQ(e.s.char_at(9, 75), 0xB4);
  for (int r = 5; r <= 13; ++r) EXPECT_EQ(e.s.char_at(r, 6), VBAR) << "row " << r;  // the divider stays
  // The first note, at first_col, is dropped; the second and third move
  // from 9 and 11 to 7 and 9.
  EXPECT_EQ(e.s.char_at(9, 7), QUARTER);
  EXPECT_EQ(e.s.char_at(9, 8), LINE);
  EXPECT_EQ(e.s.char_at(9, 9), QUARTER);
  EXPECT_EQ(song_count, 30);
}

// Forty quarters in 4/4 on one row, far past the right end: the scrolled
// stave shows the unscrolled one moved left, every bar line nine columns
// after the last, on every row a note can stand on (row 13, where the editor
// starts, runs through the bar lines).
TEST(StaveSpacing, ScrolledFarTheStaveKeepsItsSpacingOnEveryRow) {
  for (int row : {13, 11, 12, 5, 4, 16}) {
    SCOPED_TRACE("row " + std::to_string(row));
    Editor e(text_profile, {}, setup_keys(4, 4, 9));
    e.keys(to_row(row) + " <F5> " + repeat("+", 40));
    // Unscrolled, measure k starts at column 6 + 9k: notes two apart, its bar
    // line at 14 + 9k; the 41st note would stand at 96, shown at 72.
    const int shift = 96 - 72;
    for (int c = 6; c <= 74; ++c) {
      const int u = c + shift;
      const int in_measure = (u - 6) % 9;
      std::string want = empty_column();
      if (in_measure == 8) {
        for (int r = 6; r <= 12; ++r) want[static_cast<size_t>(r - 1)] = static_cast<char>(VBAR);
      } else if (u < 96 && in_measure % 2 == 0) {
        want[static_cast<size_t>(row - 1)] = static_cast<char>(QUARTER);
      } else if (u == 96) {
        want[static_cast<size_t>(row - 1)] = static_cast<char>(MARK);
      }
      // Row 1 of the indicator's columns is no part of the stave.
      const int top = c <= 10 ? 2 : 1;
      EXPECT_EQ(column(e.s, c, top), want.substr(static_cast<size_t>(top - 1))) << "column " << c;
    }
    e.expect_mark(row, 72);
    EXPECT_EQ(song_count, 40);
  }
}

}  // namespace
