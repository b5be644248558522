#include "stave/stave.hpp"

// Placeholder until the stave renderer lands.
const uint8_t stave_template[18] = {};
void stave_draw_frame() {}
void stave_draw_line(int16_t) {}
void stave_move_cursor(int16_t, int16_t) {}
void stave_place_cursor(int16_t, int16_t) {}
void stave_erase_column(int16_t, int16_t) {}
void stave_advance_column() {}
void stave_scroll_left() {}
void stave_draw_column() {}
void stave_clear() {}
void stave_draw_divider() {}
