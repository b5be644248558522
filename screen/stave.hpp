// SPDX-License-Identifier: MIT
#pragma once
// The stave renderer: the editor screen's five-line stave, its cursor mark,
// bar lines, dividers, scrolling and clearing. The screen is the only record
// of what is drawn: cells are read back, never redrawn from the song.
#include <cstdint>

#include "screen/geometry.hpp"

inline constexpr uint8_t STAVE_MARK = 0xB0;   // the cursor mark, light shade
inline constexpr uint8_t STAVE_LINE = 0xC4;   // stave lines and frame rules
inline constexpr uint8_t STAVE_VBAR = 0xB3;   // frame sides, bar lines, dividers

// Character of an empty stave column for rows 0-17 (row 0 is never used).
extern const uint8_t stave_template[STAVE_BOTTOM_ROW + 1];

void stave_draw_frame();
void stave_draw_line(int16_t row);
void stave_move_cursor(int16_t row, int16_t col);
void stave_place_cursor(int16_t row, int16_t col);
void stave_erase_column(int16_t col, int16_t top_row);
void stave_advance_column();
void stave_scroll_left();
void stave_draw_column();
void stave_clear();
void stave_draw_divider();
