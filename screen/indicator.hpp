// SPDX-License-Identifier: MIT
#pragma once
// The selection indicator, rows 0-2 of columns 0-10: what the next `+`
// enters. The text builds show the value on row 0, "dotted" on row 1 and the
// modifier on row 2; the graphics build shows "dotted" on row 0 and the
// value on row 1, with the stem and flags of its glyph above the head. Each
// operation leaves the console cursor where it wrote last.

// The value's name and glyph, in place of what the value's rows held.
void indicator_show_value(const char* name);
// "dotted".
void indicator_show_dotted();
// "sharp", "natural", "flat" or "rest", in place of what the modifier's row held.
void indicator_show_modifier(const char* word);
// note_glyph (and upper_glyph in the graphics build) at the value's row.
void show_note_glyph();
// The rest glyph of the selected value at the modifier's row, in place of the
// value's glyph; with the 32nd selected (it has no rest) note_glyph stays.
void show_rest_glyph();
// After a rest is entered: the value no longer describes what was entered.
void indicator_blank_value();
// After an entry: "dotted" and the modifier go; the value stays shown.
void indicator_blank_after_entry();
// After the test note: the same, the dot's row from its first column.
void indicator_blank_after_test_note();
