// SPDX-License-Identifier: MIT
#pragma once
// How entries lie along the stave, and which part of them the screen shows.
//
// The note area is a strip that grows to the right as entries are made; the
// screen shows it from first_col to the last column of the note area, moved
// left by the columns it has scrolled. Columns along the strip are counted
// from first_col (0 is the note area's first column), whatever has scrolled.
//
// Each entry takes, from where the mark stands: a column for its dot, one for
// its accidental, the note (or rest) itself, the spacing column after it, and
// a bar line when it fills its measure; the mark then goes to the column
// after. Note entry draws by these rules and a song drawn from its entries is
// laid out by them, so the two agree column for column.
#include <cstdint>
#include <span>
#include <vector>

// What an entry needs on the stave.
struct EntryShape {
  bool dotted = false;
  bool accidental = false;
  uint16_t duration_ticks = 0;
};

// Where one entry lies along the strip.
struct EntryColumns {
  int32_t start = 0;  // where the mark stood: the dot's column, else the accidental's, else the note's
  int32_t note = 0;   // the note or rest
  int32_t bar = -1;   // the bar line after it, -1 for none
  int32_t next = 0;   // where the mark goes after it
  friend bool operator==(const EntryColumns&, const EntryColumns&) = default;
};

// The columns an entry starting at `start` takes. measure_fill is the
// measure accounting of note entry: the entry's ticks are added (as a 16-bit
// count, as entry adds them) and a full measure gets its bar line and starts
// again at 0.
EntryColumns stave_entry_columns(int32_t start, const EntryShape& shape, int16_t& measure_fill, int16_t measure_ticks);

// Whether a measure holding measure_fill ticks is full: the bar line is due.
inline bool stave_measure_full(int16_t measure_fill, int16_t measure_ticks) { return measure_fill >= measure_ticks; }

// A song's entries laid out from the note area's first column, the measure
// starting empty.
struct StaveLayout {
  std::vector<EntryColumns> entries;
  int16_t measure_fill = 0;  // after the last entry
  int32_t end = 0;           // where the mark stands after the last entry
};
StaveLayout stave_layout(std::span<const EntryShape> shapes, int16_t measure_ticks);

// The first entry whose columns reach `column` or beyond (entries.size()
// when none does): where drawing a view that starts at `column` begins.
size_t stave_first_entry_reaching(const StaveLayout& layout, int32_t column);

// The columns the note area scrolls so that what would stand at screen
// column screen_col (the mark, or an entry's note) stands at the column the
// mark keeps while the stave scrolls: none up to that column, else as many
// as it would pass. Note entry and a song drawn from its entries both scroll
// by this, so a typed stave and a drawn one agree once they have scrolled.
int32_t stave_scrolls_to_reach(int32_t screen_col);

// How many columns the note area has scrolled when the mark stands at
// strip column strip_col, first_col being the note area's first screen
// column: the scrolls of every advance that brought it there, which add up
// to the scrolls that reach its column on the unscrolled strip.
int32_t stave_scroll_for_mark(int32_t strip_col, int16_t first_col);
