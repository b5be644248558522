// SPDX-License-Identifier: MIT
#include "screen/stave.hpp"

#include "console/console.hpp"
#include "screen/glyphs.hpp"
#include "screen/layout.hpp"
#include "state/state.hpp"

namespace {

// The frame's corners and the joints where a stave line meets a side.
constexpr uint8_t FRAME_TOP_LEFT = 0xDA;
constexpr uint8_t FRAME_TOP_RIGHT = 0xBF;
constexpr uint8_t FRAME_BOTTOM_LEFT = 0xC0;
constexpr uint8_t FRAME_BOTTOM_RIGHT = 0xD9;
constexpr uint8_t FRAME_LEFT_JOINT = 0xC3;
constexpr uint8_t FRAME_RIGHT_JOINT = 0xB4;

constexpr int FRAME_ROWS = STAVE_BOTTOM_LINE_ROW - STAVE_TOP_LINE_ROW + 1;

// The two ends of the frame, from the top line down to the bottom line.
constexpr uint8_t left_end[FRAME_ROWS] = {
    FRAME_TOP_LEFT, STAVE_VBAR,      FRAME_LEFT_JOINT, STAVE_VBAR,        FRAME_LEFT_JOINT,
    STAVE_VBAR,     FRAME_LEFT_JOINT, STAVE_VBAR,      FRAME_BOTTOM_LEFT,
};
constexpr uint8_t right_end[FRAME_ROWS] = {
    FRAME_TOP_RIGHT, STAVE_VBAR, FRAME_RIGHT_JOINT, STAVE_VBAR,         FRAME_RIGHT_JOINT,
    STAVE_VBAR,      FRAME_RIGHT_JOINT, STAVE_VBAR, FRAME_BOTTOM_RIGHT,
};

bool is_line(int16_t row) { return (row - STAVE_TOP_LINE_ROW) % 2 == 0; }

// What the scroll writes into the column it is processing, rows 1-17
// (index 0 unused): the previous column's contents, an empty column at first.
uint8_t scroll_carry[STAVE_BOTTOM_ROW + 1];

void put_at(int16_t row, int16_t col, uint8_t ch) {
  con_goto(row, col);
  con_putc(ch);
}

// The graphics build writes the scrolled cells through the video BIOS's
// teletype service; the picture is the same.
void scroll_putc(uint8_t ch) {
  if (build_profile->graphics) {
    con_tty_putc(ch);
  } else {
    con_putc(ch);
  }
}

// Vertical rule on rows top-bottom of one column.
void draw_vbar(int16_t col, int16_t top, int16_t bottom) {
  for (int16_t r = top; r <= bottom; ++r) put_at(r, col, STAVE_VBAR);
}

}  // namespace

const uint8_t stave_template[STAVE_BOTTOM_ROW + 1] = {
    ' ', ' ', ' ', ' ', ' ', STAVE_LINE, ' ', STAVE_LINE, ' ',
    STAVE_LINE, ' ', STAVE_LINE, ' ', STAVE_LINE, ' ', ' ', ' ', ' ',
};

void stave_draw_line(int16_t row) {
  for (int16_t c = STAVE_FIRST_COL; c <= STAVE_LAST_COL; ++c) put_at(row, c, STAVE_LINE);
}

void stave_draw_frame() {
  con_clear();
  // A new stave shows its note area from the first column: whatever an
  // earlier song scrolled is gone with it.
  note_area_scroll = 0;
  note_area_begun = 0;
  for (int16_t r = STAVE_TOP_LINE_ROW; r <= STAVE_BOTTOM_LINE_ROW; ++r) {
    put_at(r, STAVE_FRAME_LEFT_COL, left_end[r - STAVE_TOP_LINE_ROW]);
    if (is_line(r)) stave_draw_line(r);
    put_at(r, STAVE_FRAME_RIGHT_COL, right_end[r - STAVE_TOP_LINE_ROW]);
  }
}

void stave_draw_bass_clef() {
  const char* letters = "BASS";
  for (int16_t i = 0; i < 4; ++i) put_at(static_cast<int16_t>(STAVE_TOP_LINE_ROW + 1 + 2 * i), STAVE_CLEF_COL, static_cast<uint8_t>(letters[i]));
}

void stave_draw_time_signature(int beats_per_measure, int beats_per_whole) {
  constexpr int16_t above = STAVE_MIDDLE_LINE_ROW - 1, below = STAVE_MIDDLE_LINE_ROW + 1;
  con_goto(above, STAVE_SIGNATURE_COL);
  con_printf("%d", beats_per_measure);
  put_at(STAVE_MIDDLE_LINE_ROW, STAVE_SIGNATURE_COL, STAVE_LINE);
  con_goto(below, STAVE_SIGNATURE_COL);
  con_printf("%d", beats_per_whole);
  put_at(below, STAVE_SIGNATURE_COL + 1, ' ');
}

namespace {

struct StaveCell {
  int16_t row = 0;
  int16_t col = 0;
};

// The one way the mark is drawn: the character it covered written at
// put_back, then the mark at (row, col), the character it covers there kept.
void move_mark(StaveCell put_back, int16_t row, int16_t col) {
  con_goto(put_back.row, put_back.col);
  con_putc(under_mark);
  con_goto(row, col);
  under_mark = con_char_at_cursor();
  con_putc(STAVE_MARK);
  con_goto(row, col);
  mark_row = row;
  mark_col = col;
}

}  // namespace

void stave_move_mark(int16_t row, int16_t col) { move_mark(StaveCell{mark_row, mark_col}, row, col); }

void stave_redraw_mark() { stave_move_mark(mark_row, mark_col); }

void stave_place_mark(int16_t row, int16_t col) {
  con_goto(row, col);
  under_mark = con_char_at_cursor();
  move_mark(StaveCell{row, col}, row, col);
}

void stave_take_mark_off() {
  con_goto(mark_row, mark_col);
  con_putc(under_mark);
}

void stave_write_over_mark(uint8_t ch) {
  con_goto(mark_row, mark_col);
  con_putc(ch);
  const auto next = static_cast<int16_t>(mark_col + 1);
  move_mark(StaveCell{mark_row, next}, mark_row, next);
}

void stave_erase_column(int16_t col, int16_t top_row) {
  for (int16_t r = top_row; r <= STAVE_BOTTOM_ROW; ++r) put_at(r, col, stave_template[r]);
}

namespace {

// Column c of the note area takes what the scroll carries, and hands on
// what it held.
void draw_scrolled_column(int16_t c) {
  // Row 1 of the indicator's columns is not part of the stave there.
  const int16_t top = c > STAVE_INDICATOR_LAST_COL ? STAVE_TOP_ROW : int16_t{STAVE_TOP_ROW + 1};
  for (int16_t r = top; r <= STAVE_BOTTOM_ROW; ++r) {
    con_goto(r, c);
    const uint8_t was = con_char_at_cursor();
    scroll_putc(scroll_carry[r]);
    scroll_carry[r] = was;
  }
}

}  // namespace

void stave_scroll_left() {
  const int16_t keep_col = mark_col < STAVE_SCROLL_FROM_COL + 1 ? mark_col : STAVE_SCROLL_KEEP_COL;
  for (int16_t r = STAVE_TOP_ROW; r <= STAVE_BOTTOM_ROW; ++r) scroll_carry[r] = stave_template[r];
  for (int16_t c = STAVE_LAST_COL; c >= first_col; --c) draw_scrolled_column(c);
  for (int16_t r = STAVE_TOP_LINE_ROW; r <= STAVE_BOTTOM_LINE_ROW; ++r) {
    put_at(r, STAVE_FRAME_RIGHT_COL, right_end[r - STAVE_TOP_LINE_ROW]);
  }
  ++note_area_scroll;
  stave_place_mark(mark_row, keep_col);
}

namespace {

// The mark moved on from column col, where an entry ended (its spacing
// column): a bar line first in the column after it when the measure is
// full, then the next entry one column on, as on a stave that never
// scrolls. Up to the column the mark keeps while the stave scrolls it steps
// there; further on the note area scrolls by as many columns as the mark
// would pass it, so that every row keeps the spacing of the unscrolled
// stave: notes two columns apart, a bar line after the spacing column and
// the next note directly right of it.
void advance_from(int16_t col) {
  if (stave_measure_full(measure_fill, measure_ticks)) {
    ++col;
    stave_move_mark(mark_row, col);
    stave_erase_column(col, STAVE_TOP_ROW);
    // The top and bottom lines run through a bar line.
    draw_vbar(col, STAVE_TOP_LINE_ROW + 1, STAVE_BOTTOM_LINE_ROW - 1);
    measure_fill = 0;
  }
  const int32_t scrolls = stave_scrolls_to_reach(col + 1);
  if (scrolls == 0) {
    stave_place_mark(mark_row, static_cast<int16_t>(col + 1));
    return;
  }
  for (int32_t i = 0; i < scrolls; ++i) {
    if (i > 0) stave_take_mark_off();  // the mark must be off the screen while it scrolls
    stave_scroll_left();
  }
}

}  // namespace

void stave_advance_column() { advance_from(mark_col); }

void stave_bar_at_mark() {
  measure_fill = measure_ticks;
  advance_from(static_cast<int16_t>(mark_col - 1));
}

void stave_draw_entry(const StaveEntryGlyphs& entry) {
  const int16_t row = entry.row;
  // The entry is written from the mark's column on; the mark is off the
  // screen until it stands on the spacing column after the entry.
  int16_t col = mark_col;
  stave_erase_column(col, STAVE_HIGHEST_MARK_ROW);
  con_goto(row, col);

  const uint8_t accidental = entry.accidental;
  const int16_t glyph_col = static_cast<int16_t>(col + (accidental != 0 ? 1 : 0));
  if (accidental != 0) con_putc(accidental);
  // Near the right end the area scrolls until the entry's glyph can stand
  // at the mark's column, with its accidental, dot or key mark left of it.
  // Drawn any further right, the advance that follows would put the mark on
  // the glyph and the next entry would erase it.
  const int32_t scrolls = stave_scrolls_to_reach(glyph_col < STAVE_FRAME_RIGHT_COL ? glyph_col : STAVE_FRAME_RIGHT_COL);
  if (scrolls > 0) {
    for (int32_t i = 0; i < scrolls; ++i) {
      if (i > 0) stave_take_mark_off();  // the mark must be off the screen while it scrolls
      stave_scroll_left();  // leaves the mark at its column while the stave scrolls, the console cursor on it
    }
    col = mark_col;  // the glyph goes over the mark
  } else if (accidental != 0) {
    ++col;
    stave_erase_column(col, STAVE_HIGHEST_MARK_ROW);
    con_goto(row, col);
  }

  con_putc(entry.glyph);
  StaveCell after_glyph{row, static_cast<int16_t>(col + 1)};
  if (build_profile->graphics && entry.upper != 0) {
    // The stem and flags stand in the cell above the head.
    con_goto(static_cast<int16_t>(row - 1), col);
    con_putc(entry.upper);
    after_glyph.row = static_cast<int16_t>(row - 1);
  }

  // The spacing column after the entry, left empty with no mark on it. The
  // character the mark covered goes where writing the glyph left the
  // console cursor (beside the glyph, or beside the stem above it), as it
  // always did.
  const auto spacing = static_cast<int16_t>(col + 1);
  move_mark(after_glyph, row, spacing);
  stave_erase_column(spacing, STAVE_HIGHEST_MARK_ROW);
  con_goto(row, spacing);
}

void stave_clear() {
  for (int16_t c = first_col; c <= STAVE_LAST_COL; ++c) {
    stave_erase_column(c, c < STAVE_INDICATOR_LAST_COL ? int16_t{STAVE_TOP_ROW + 1} : STAVE_TOP_ROW);
  }
  stave_place_mark(STAVE_BOTTOM_LINE_ROW, first_col);
}

void stave_draw_divider() {
  stave_erase_column(mark_col, STAVE_HIGHEST_MARK_ROW);
  // Unlike a bar line, a divider covers all five lines.
  draw_vbar(mark_col, STAVE_TOP_LINE_ROW, STAVE_BOTTOM_LINE_ROW);
  stave_place_mark(mark_row, static_cast<int16_t>(mark_col + 1));
  first_col = mark_col;
}

namespace {

// Drawn in the spacing column after an entry that no key could have made.
constexpr uint8_t INEXACT_MARK = '?';

// Writes ch at strip column `column`, row `row`, when the note area scrolled
// by `scroll` shows it.
void put_strip(int32_t scroll, int32_t column, int16_t row, uint8_t ch) {
  const int32_t screen_col = first_col + column - scroll;
  if (screen_col < first_col || screen_col > STAVE_LAST_COL) return;
  con_goto(row, static_cast<int16_t>(screen_col));
  con_putc(ch);
}

void draw_bar(int32_t scroll, int32_t column) {
  // The top and bottom lines run through a bar line.
  for (int16_t r = STAVE_TOP_LINE_ROW + 1; r < STAVE_BOTTOM_LINE_ROW; ++r) put_strip(scroll, column, r, STAVE_VBAR);
}

}  // namespace

void stave_draw_entries(std::span<const DrawnEntry> entries, const StaveLayout& layout, int32_t scroll) {
  for (int16_t c = first_col; c <= STAVE_LAST_COL; ++c) {
    stave_erase_column(c, c < STAVE_INDICATOR_LAST_COL ? int16_t{STAVE_TOP_ROW + 1} : STAVE_TOP_ROW);
  }
  const int32_t last = scroll + STAVE_LAST_COL - first_col;  // the last strip column shown
  for (size_t i = stave_first_entry_reaching(layout, scroll); i < entries.size(); ++i) {
    const DrawnEntry& drawn = entries[i];
    const EntryColumns& columns = layout.entries[i];
    if (columns.start > last) break;
    if (drawn.dotted) put_strip(scroll, columns.start, drawn.row, stave_glyphs().dot);
    if (drawn.accidental != 0) put_strip(scroll, columns.note - 1, drawn.row, drawn.accidental);
    put_strip(scroll, columns.note, drawn.row, drawn.glyph);
    // The stem and flags stand in the cell above the head, where that cell
    // belongs to the stave.
    const int16_t above = static_cast<int16_t>(drawn.row - 1);
    const bool above_is_stave = above > STAVE_TOP_ROW ||
                                (above == STAVE_TOP_ROW && first_col + columns.note - scroll > STAVE_INDICATOR_LAST_COL);
    if (build_profile->graphics && drawn.upper != 0 && above_is_stave) put_strip(scroll, columns.note, above, drawn.upper);
    if (!drawn.exact) put_strip(scroll, columns.note + 1, drawn.row, INEXACT_MARK);
    if (columns.bar >= 0) draw_bar(scroll, columns.bar);
  }
}
