// SPDX-License-Identifier: MIT
#pragma once
// The stave renderer: the editor screen's five-line stave, its mark, bar
// lines, dividers, scrolling and clearing. The screen is the only record of
// what was typed: cells are read back, never redrawn from the song (but for
// the keys that draw the stave from the song, editor/song_view.hpp).
#include <cstdint>

#include <span>

#include "screen/geometry.hpp"
#include "screen/layout.hpp"

inline constexpr uint8_t STAVE_MARK = 0xB0;   // the mark, light shade
inline constexpr uint8_t STAVE_LINE = 0xC4;   // stave lines and frame rules
inline constexpr uint8_t STAVE_VBAR = 0xB3;   // frame sides, bar lines, dividers

// Character of an empty stave column for rows 0-17 (row 0 is never used).
extern const uint8_t stave_template[STAVE_BOTTOM_ROW + 1];

// The empty framed stave on a cleared screen, its note area unscrolled.
void stave_draw_frame();
// The word BASS beside the four spaces of the stave; the treble clef has no mark.
void stave_draw_bass_clef();
// The beats per measure above the middle line, the beats per whole note
// below it, over whatever an earlier signature left there.
void stave_draw_time_signature(int beats_per_measure, int beats_per_whole);
void stave_draw_line(int16_t row);

// The mark: the light-shade cell at (mark_row, mark_col) that shows where
// the next entry goes. It keeps the character of the cell it covers in
// under_mark, and gives it back when it leaves. Each operation below sets
// mark_row and mark_col and leaves the console cursor on the mark, where the
// editor's keys expect it between keys.
//
// The mark moved to (row, col) from where it stands: its cell gets its
// character back first.
void stave_move_mark(int16_t row, int16_t col);
// The mark drawn again where it stands, after a prompt or the key summary
// took the console cursor away.
void stave_redraw_mark();
// The mark drawn at (row, col) over whatever that cell holds now, nothing
// given back: for a mark that is no longer on the screen (its cell erased,
// drawn over or scrolled) or not yet on it.
void stave_place_mark(int16_t row, int16_t col);
// The mark off the screen for a while (its cell's character back), as
// before the note area scrolls or is drawn anew; stave_place_mark puts it
// on again.
void stave_take_mark_off();
// A key mark or the dot written where the mark stands, the mark stepping
// one column right. The column it steps to is given the character the mark
// covered, as the stave always did: on the rows these keys write, every
// column of a fresh stave holds the same.
void stave_write_over_mark(uint8_t ch);
void stave_erase_column(int16_t col, int16_t top_row);
// What note entry draws of one entry: its row, the accidental before it (0
// for none), the note's or rest's glyph, and the stem and flags above it
// (the graphics build; 0 for none).
struct StaveEntryGlyphs {
  int16_t row = 0;
  uint8_t accidental = 0;
  uint8_t glyph = 0;
  uint8_t upper = 0;
};
// An entry written from the mark's column on (a dot or key mark the mark
// stepped past stays left of it): the accidental, then the glyph, then the
// empty spacing column with the mark on it; stave_advance_column adds the
// bar line. Near the right end the note area scrolls first until the glyph
// can stand at the column the mark keeps, by the scroll rule a song drawn
// from its entries follows (screen/layout.hpp).
void stave_draw_entry(const StaveEntryGlyphs& entry);
// After an entry, the mark standing on its spacing column: a bar line when
// the measure is full, and the mark on to where the next entry goes.
void stave_advance_column();
// M: the measure ended where the mark stands, the bar line in its column.
void stave_bar_at_mark();
void stave_scroll_left();
void stave_clear();
void stave_draw_divider();

// One entry as note entry would have drawn it.
struct DrawnEntry {
  int16_t row = 0;         // a rest stands on the row of the entry before it
  uint8_t glyph = 0;       // the note's or rest's glyph
  uint8_t upper = 0;       // graphics build: the stem and flags above the head, 0 for none
  uint8_t accidental = 0;  // the glyph before the note, 0 for none
  bool dotted = false;
  bool exact = true;       // false: no key makes this entry; it is drawn at the nearest row and value, marked
};
// A song's entries drawn on the note area as note entry would have drawn
// them, by the columns of `layout`, the note area showing the strip from
// column `scroll` on; what the note area held is erased first (the mark
// must be off the screen). An entry no key makes has a '?' in its spacing
// column.
void stave_draw_entries(std::span<const DrawnEntry> entries, const StaveLayout& layout, int32_t scroll);
