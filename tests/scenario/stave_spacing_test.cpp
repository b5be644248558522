// How entered notes and bar lines lie on the stave, and the scroll that the
// notes bring at the right end.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/editor_support.hpp"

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

TEST(StaveSpacing, ANoteEnteredAtColumnSeventyScrollsTheStaveOneColumn) {
  Editor e;
  // A divider at 6 makes every measure start nine columns on from 7: the
  // eighth measure starts at 70.
  e.keys("<Up> <Up> <Up> <Up> | <F5>");
  e.keys(repeat("+", 28));
  e.expect_mark(9, 70);
  EXPECT_TRUE(is_bar(e.s, 69));

  e.keys("+");  // a quarter: the measure stays open
  EXPECT_EQ(e.s.char_at(9, 69), QUARTER);
  EXPECT_TRUE(is_bar(e.s, 68));
  EXPECT_EQ(e.s.char_at(9, 70), LINE);
  EXPECT_EQ(e.s.char_at(9, 71), LINE);
  e.expect_mark(9, 72);
  EXPECT_EQ(e.s.char_at(9, 74), LINE);
  EXPECT_EQ(e.s.char_at(9, 75), 0xB4);
  for (int r = 5; r <= 13; ++r) EXPECT_EQ(e.s.char_at(r, 6), VBAR) << "row " << r;  // the divider stays
  // The first note, at first_col, is dropped; the second moves from 9 to 8.
  EXPECT_EQ(e.s.char_at(9, 7), LINE);
  EXPECT_EQ(e.s.char_at(9, 8), QUARTER);
  EXPECT_EQ(song_count, 29);
}

}  // namespace
