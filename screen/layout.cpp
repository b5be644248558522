// SPDX-License-Identifier: MIT
#include "screen/layout.hpp"

#include <algorithm>

#include "screen/geometry.hpp"

// The entry's columns are found by counting from start. With start 10, a dot and an accidental,
// the note is at 12 and the spacing column at 13. If the measure then fills, the bar goes at 14
// and next is 15; otherwise next is 14.
EntryColumns stave_entry_columns(int32_t start, const EntryShape& shape, int16_t& measure_fill, int16_t measure_ticks) {
  EntryColumns columns;
  columns.start = start;
  columns.note = start + (shape.dotted ? 1 : 0) + (shape.accidental ? 1 : 0);
  // The spacing column follows the note; a bar line, when due, the spacing.
  const int32_t spacing = columns.note + 1;
  // The fill is added as a 16-bit count. After a bar it is reset to 0, so no ticks beyond the
  // measure carry into the next one.
  measure_fill = static_cast<int16_t>(measure_fill + shape.duration_ticks);
  if (stave_measure_full(measure_fill, measure_ticks)) {
    columns.bar = spacing + 1;
    measure_fill = 0;
  }
  columns.next = (columns.bar >= 0 ? columns.bar : spacing) + 1;
  return columns;
}

// Each entry starts where the one before it left the mark, from column 0, and measure_fill is
// carried from entry to entry.
StaveLayout stave_layout(std::span<const EntryShape> shapes, int16_t measure_ticks) {
  StaveLayout layout;
  layout.entries.reserve(shapes.size());
  for (const EntryShape& shape : shapes) {
    layout.entries.push_back(stave_entry_columns(layout.end, shape, layout.measure_fill, measure_ticks));
    layout.end = layout.entries.back().next;
  }
  return layout;
}

// The binary search relies on next rising from entry to entry, which stave_layout keeps. With next
// values 2, 4 and 7, column 3 gives index 1 and column 4 gives index 2.
size_t stave_first_entry_reaching(const StaveLayout& layout, int32_t column) {
  // An entry reaches as far as the column before the next one starts.
  const auto it = std::upper_bound(layout.entries.begin(), layout.entries.end(), column,
                                   [](int32_t c, const EntryColumns& e) { return c < e.next; });
  return static_cast<size_t>(it - layout.entries.begin());
}

// With the mark's kept column at K, screen column K+3 gives 3 scrolls.
int32_t stave_scrolls_to_reach(int32_t screen_col) {
  return screen_col <= STAVE_SCROLL_KEEP_COL ? 0 : screen_col - STAVE_SCROLL_KEEP_COL;
}

// first_col is added to the strip column to turn it into a screen column.
int32_t stave_scroll_for_mark(int32_t strip_col, int16_t first_col) { return stave_scrolls_to_reach(first_col + strip_col); }
