#include "stave/stave.hpp"

#include "console/console.hpp"
#include "state/state.hpp"

namespace {

// The frame's corners and the joints where a stave line meets a side.
constexpr uint8_t FRAME_TOP_LEFT = 0xDA;
constexpr uint8_t FRAME_TOP_RIGHT = 0xBF;
constexpr uint8_t FRAME_BOTTOM_LEFT = 0xC0;
constexpr uint8_t FRAME_BOTTOM_RIGHT = 0xD9;
constexpr uint8_t FRAME_LEFT_JOINT = 0xC3;
constexpr uint8_t FRAME_RIGHT_JOINT = 0xB4;

constexpr int16_t STAVE_TOP_ROW = 1;      // highest stave position
constexpr int16_t STAVE_BOTTOM_ROW = 17;  // lowest stave position
constexpr int16_t FRAME_LEFT_COL = 5;
constexpr int16_t FRAME_RIGHT_COL = 75;   // also the right end, redrawn at each scroll
constexpr int16_t NOTE_AREA_LAST_COL = 74;
constexpr int16_t SCROLL_FROM_COL = 70;   // from here on an advance scrolls instead of stepping
constexpr int16_t SCROLL_KEEP_COL = 72;   // where the mark stands while the stave scrolls
constexpr int16_t INDICATOR_LAST_COL = 10;  // row 1 of columns 0-10 is the selection indicator's

// The right end of the stave, rows 5-13, as the frame draws it.
constexpr uint8_t right_end[9] = {
    FRAME_TOP_RIGHT, STAVE_VBAR, FRAME_RIGHT_JOINT, STAVE_VBAR,         FRAME_RIGHT_JOINT,
    STAVE_VBAR,      FRAME_RIGHT_JOINT, STAVE_VBAR, FRAME_BOTTOM_RIGHT,
};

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

const uint8_t stave_template[18] = {
    ' ', ' ', ' ', ' ', ' ', STAVE_LINE, ' ', STAVE_LINE, ' ',
    STAVE_LINE, ' ', STAVE_LINE, ' ', STAVE_LINE, ' ', ' ', ' ', ' ',
};

void stave_draw_line(int16_t row) {
  for (int16_t c = FRAME_LEFT_COL + 1; c <= NOTE_AREA_LAST_COL; ++c) put_at(row, c, STAVE_LINE);
}

void stave_draw_frame() {
  con_clear();
  put_at(5, FRAME_LEFT_COL, FRAME_TOP_LEFT);
  stave_draw_line(5);
  put_at(5, FRAME_RIGHT_COL, FRAME_TOP_RIGHT);
  put_at(6, FRAME_LEFT_COL, STAVE_VBAR);
  put_at(7, FRAME_LEFT_COL, FRAME_LEFT_JOINT);
  stave_draw_line(7);
  put_at(6, FRAME_RIGHT_COL, STAVE_VBAR);
  put_at(7, FRAME_RIGHT_COL, FRAME_RIGHT_JOINT);
  put_at(8, FRAME_LEFT_COL, STAVE_VBAR);
  put_at(8, FRAME_RIGHT_COL, STAVE_VBAR);
  put_at(9, FRAME_LEFT_COL, FRAME_LEFT_JOINT);
  stave_draw_line(9);
  put_at(9, FRAME_RIGHT_COL, FRAME_RIGHT_JOINT);
  put_at(10, FRAME_LEFT_COL, STAVE_VBAR);
  put_at(10, FRAME_RIGHT_COL, STAVE_VBAR);
  put_at(11, FRAME_LEFT_COL, FRAME_LEFT_JOINT);
  stave_draw_line(11);
  put_at(11, FRAME_RIGHT_COL, FRAME_RIGHT_JOINT);
  put_at(12, FRAME_LEFT_COL, STAVE_VBAR);
  put_at(12, FRAME_RIGHT_COL, STAVE_VBAR);
  put_at(13, FRAME_LEFT_COL, FRAME_BOTTOM_LEFT);
  stave_draw_line(13);
  put_at(13, FRAME_RIGHT_COL, FRAME_BOTTOM_RIGHT);
}

// The saved character goes back wherever the console cursor stands: callers
// rely on this both to restore the mark's cell in place and to step right
// after writing a character over the mark.
void stave_move_cursor(int16_t row, int16_t col) {
  con_putc(under_cursor);
  con_goto(row, col);
  under_cursor = con_char_at_cursor();
  con_putc(STAVE_MARK);
  con_goto(row, col);
}

void stave_place_cursor(int16_t row, int16_t col) {
  con_goto(row, col);
  under_cursor = con_char_at_cursor();
  stave_move_cursor(row, col);
}

void stave_erase_column(int16_t col, int16_t top_row) {
  for (int16_t r = top_row; r <= STAVE_BOTTOM_ROW; ++r) put_at(r, col, stave_template[r]);
}

void stave_draw_column() {
  const int16_t c = cursor_col;
  // Row 1 of the indicator's columns is not part of the stave there.
  const int16_t top = c > INDICATOR_LAST_COL ? STAVE_TOP_ROW : int16_t{STAVE_TOP_ROW + 1};
  for (int16_t r = top; r <= STAVE_BOTTOM_ROW; ++r) {
    con_goto(r, c);
    const uint8_t was = con_char_at_cursor();
    scroll_putc(scroll_carry[r]);
    scroll_carry[r] = was;
  }
}

void stave_scroll_left() {
  const int16_t keep_col = cursor_col < SCROLL_FROM_COL + 1 ? cursor_col : SCROLL_KEEP_COL;
  for (int16_t r = STAVE_TOP_ROW; r <= STAVE_BOTTOM_ROW; ++r) scroll_carry[r] = stave_template[r];
  cursor_col = NOTE_AREA_LAST_COL;
  stave_draw_column();
  while (cursor_col > first_col) {
    --cursor_col;
    stave_draw_column();
  }
  for (int16_t i = 0; i < 9; ++i) put_at(static_cast<int16_t>(5 + i), FRAME_RIGHT_COL, right_end[i]);
  cursor_col = keep_col;
  stave_place_cursor(cursor_row, cursor_col);
}

void stave_advance_column() {
  if (measure_fill >= measure_ticks) {
    ++cursor_col;
    stave_move_cursor(cursor_row, cursor_col);
    stave_erase_column(cursor_col, STAVE_TOP_ROW);
    draw_vbar(cursor_col, 6, 12);  // the top and bottom lines run through a bar line
    measure_fill = 0;
  }
  if (cursor_col < SCROLL_FROM_COL) {
    ++cursor_col;
    stave_place_cursor(cursor_row, cursor_col);
    return;
  }
  if (measure_fill != 0) {
    stave_scroll_left();
    return;
  }
  // Right after a bar line the stave moves on by two columns (three when the
  // mark has landed on a bar line), so the bar keeps its spacing.
  stave_scroll_left();
  con_putc(under_cursor);
  stave_scroll_left();
  if (under_cursor == STAVE_VBAR) {
    con_putc(under_cursor);
    stave_scroll_left();
  }
}

void stave_clear() {
  for (int16_t c = first_col; c <= NOTE_AREA_LAST_COL; ++c) {
    stave_erase_column(c, c < INDICATOR_LAST_COL ? int16_t{STAVE_TOP_ROW + 1} : STAVE_TOP_ROW);
  }
  cursor_row = 13;
  cursor_col = first_col;
  stave_place_cursor(13, first_col);
}

void stave_draw_divider() {
  stave_erase_column(cursor_col, 2);
  draw_vbar(cursor_col, 5, 13);  // unlike a bar line, a divider covers all five lines
  ++cursor_col;
  stave_place_cursor(cursor_row, cursor_col);
  first_col = cursor_col;
}
