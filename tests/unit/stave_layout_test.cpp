// SPDX-License-Identifier: MIT
// How entries lie along the stave: dot, accidental, note, spacing column and
// bar line, by the measure accounting of note entry.
#include <gtest/gtest.h>

#include <vector>

#include "screen/layout.hpp"

namespace {

constexpr int16_t QUARTER = 52, MEASURE = 208;  // 4/4 at tempo 6

TEST(StaveLayout, QuartersInFourFourStandTwoApartWithABarAfterEachMeasure) {
  const std::vector<EntryShape> shapes(9, EntryShape{false, false, QUARTER});
  const StaveLayout layout = stave_layout(shapes, MEASURE);
  // Notes at columns 6, 8, 10, 12, a bar at 14, notes at 15 ... on the screen.
  const std::vector<int32_t> notes{0, 2, 4, 6, 9, 11, 13, 15, 18};
  ASSERT_EQ(layout.entries.size(), notes.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(layout.entries[i].note, notes[i]) << "entry " << i;
    EXPECT_EQ(layout.entries[i].start, notes[i]) << "entry " << i;
  }
  EXPECT_EQ(layout.entries[3].bar, 8);
  EXPECT_EQ(layout.entries[7].bar, 17);
  EXPECT_EQ(layout.entries[2].bar, -1);
  EXPECT_EQ(layout.end, 20);
  EXPECT_EQ(layout.measure_fill, QUARTER);
}

struct ColumnsCase {
  EntryShape shape;
  int16_t fill_before;
  EntryColumns columns;
  int16_t fill_after;
};

TEST(StaveLayout, DotAndAccidentalTakeAColumnEachBeforeTheNote) {
  const ColumnsCase cases[] = {
      {{false, false, QUARTER}, 0, {10, 10, -1, 12}, QUARTER},
      {{true, false, 78}, 0, {10, 11, -1, 13}, 78},
      {{false, true, QUARTER}, 0, {10, 11, -1, 13}, QUARTER},
      {{true, true, 78}, 0, {10, 12, -1, 14}, 78},
      // filling the measure, or more: the bar after the spacing column
      {{false, false, QUARTER}, 156, {10, 10, 12, 13}, 0},
      {{true, true, 78}, 156, {10, 12, 14, 15}, 0},
      {{false, false, 416}, 0, {10, 10, 12, 13}, 0},  // what goes past the measure's end is dropped
      // a length past 32767 ticks counts as entry counts it, in 16 bits
      {{false, false, 40000}, 0, {10, 10, -1, 12}, -25536},
  };
  for (const ColumnsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dotted " << c.shape.dotted << " accidental " << c.shape.accidental << " ticks "
                                    << c.shape.duration_ticks << " fill " << c.fill_before);
    int16_t fill = c.fill_before;
    EXPECT_EQ(stave_entry_columns(10, c.shape, fill, MEASURE), c.columns);
    EXPECT_EQ(fill, c.fill_after);
  }
}

TEST(StaveLayout, TheFirstEntryReachingAColumn) {
  // Entries at 0 (a dotted note with an accidental: 0-3), 4 (4-5) and 6 with
  // its bar (6-8); the mark goes to 9 after them.
  const std::vector<EntryShape> shapes{{true, true, 78}, {false, false, 26}, {false, false, QUARTER}};
  const StaveLayout layout = stave_layout(shapes, 156);
  ASSERT_EQ(layout.entries[2].bar, 8);
  const std::pair<int32_t, size_t> cases[] = {{0, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 2}, {8, 2}, {9, 3}, {100, 3}};
  for (const auto& [column, entry] : cases) EXPECT_EQ(stave_first_entry_reaching(layout, column), entry) << column;
}

TEST(StaveLayout, AnEmptySongLeavesTheMarkAtTheFirstColumn) {
  const StaveLayout layout = stave_layout({}, MEASURE);
  EXPECT_TRUE(layout.entries.empty());
  EXPECT_EQ(layout.end, 0);
  EXPECT_EQ(stave_first_entry_reaching(layout, 0), 0u);
}

}  // namespace
