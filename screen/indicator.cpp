// SPDX-License-Identifier: MIT
#include "screen/indicator.hpp"

#include <cstdint>

#include "console/console.hpp"
#include "screen/geometry.hpp"
#include "screen/glyphs.hpp"
#include "state/state.hpp"

namespace {

// Where the selection keys show what, by build.
struct IndicatorRows {
  int16_t value;  // the value's name and its note glyph
  int16_t dot;    // "dotted"
};
IndicatorRows indicator_rows() { return build_profile->graphics ? IndicatorRows{1, 0} : IndicatorRows{0, 1}; }

// The value's rows: the text builds' row 0; the graphics build's rows 0-2,
// where the glyph and its stem stand above one another.
void blank_value_rows() {
  const int16_t bottom = build_profile->graphics ? INDICATOR_BOTTOM_ROW : INDICATOR_TOP_ROW;
  con_clear_window(INDICATOR_TOP_ROW, INDICATOR_LEFT_COL, bottom, INDICATOR_RIGHT_COL);
}

// The modifier's row, and, from left_col, the dot's row of the text builds.
void blank_modifier_rows(int16_t left_col) {
  if (build_profile->graphics) {
    // The graphics build keeps the value's name on row 1 and both glyphs in
    // the glyph column, so it blanks around them.
    con_clear_window(INDICATOR_TOP_ROW, INDICATOR_LEFT_COL, INDICATOR_TOP_ROW, INDICATOR_GLYPH_COL - 1);
    con_clear_window(INDICATOR_MODIFIER_ROW, INDICATOR_LEFT_COL, INDICATOR_MODIFIER_ROW, INDICATOR_RIGHT_COL);
  } else {
    con_clear_window(indicator_rows().dot, left_col, INDICATOR_MODIFIER_ROW, INDICATOR_RIGHT_COL);
  }
}

}  // namespace

void indicator_show_value(const char* name) {
  con_goto(indicator_rows().value, INDICATOR_TEXT_COL);
  blank_value_rows();
  con_puts(name);
  show_note_glyph();
}

void indicator_show_dotted() {
  con_goto(indicator_rows().dot, INDICATOR_TEXT_COL);
  // The text builds' dot row holds nothing else; the graphics build's holds
  // the stem of the value's glyph, which stays.
  if (!build_profile->graphics) con_clear_eol();
  con_puts("dotted");
}

void indicator_show_modifier(const char* word) {
  con_goto(INDICATOR_MODIFIER_ROW, INDICATOR_TEXT_COL);
  con_clear_window(INDICATOR_MODIFIER_ROW, INDICATOR_LEFT_COL, INDICATOR_MODIFIER_ROW, INDICATOR_RIGHT_COL);
  con_puts(word);
}

void show_note_glyph() {
  con_goto(indicator_rows().value, INDICATOR_GLYPH_COL);
  con_putc(static_cast<uint8_t>(note_glyph));
  if (build_profile->graphics && upper_glyph != 0) {
    con_goto(INDICATOR_TOP_ROW, INDICATOR_GLYPH_COL);
    con_putc(static_cast<uint8_t>(upper_glyph));
  }
}

void show_rest_glyph() {
  con_clear_window(INDICATOR_TOP_ROW, INDICATOR_GLYPH_COL, INDICATOR_TOP_ROW, INDICATOR_GLYPH_COL);
  if (build_profile->graphics) {
    const int16_t value_row = indicator_rows().value;
    con_clear_window(value_row, INDICATOR_GLYPH_COL, value_row, INDICATOR_GLYPH_COL);
  }
  if (sel_rest == 1) {
    const int rest = selected_rest_glyph();
    if (rest >= 0) note_glyph = static_cast<int16_t>(rest);
  }
  con_goto(INDICATOR_MODIFIER_ROW, INDICATOR_GLYPH_COL);
  con_putc(static_cast<uint8_t>(note_glyph));
}

void indicator_blank_value() {
  con_clear_window(INDICATOR_TOP_ROW, INDICATOR_LEFT_COL, indicator_rows().value, INDICATOR_RIGHT_COL);
}

void indicator_blank_after_entry() { blank_modifier_rows(INDICATOR_TEXT_COL); }

void indicator_blank_after_test_note() { blank_modifier_rows(INDICATOR_LEFT_COL); }
