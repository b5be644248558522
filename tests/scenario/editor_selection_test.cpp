// SPDX-License-Identifier: MIT
// The selection keys: note value, dot, accidentals and rest, their state and
// the indicator in rows 0-2 (text and graphics arrangements); the key
// signature keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenario/editor_support.hpp"

namespace {

using namespace editor_test;

// Indicator row r, columns 0-10.
std::string indicator(const Session& s, int r) { return s.text_at(r, 0, 11); }

// Text at column 1 and a glyph at column 9 of an indicator row.
std::string indicator_line(const std::string& word, uint8_t glyph) {
  std::string line = " " + word;
  line.resize(11, ' ');
  line[9] = static_cast<char>(glyph);
  return line;
}

struct ValueCase {
  const char* key;
  int16_t ticks;  // of a 208-tick whole note
  int16_t* flag;
  uint8_t text_glyph;
  uint8_t graphics_glyph, graphics_upper;
  const char* name;
};

const ValueCase value_cases[] = {
    {"<F1>", 208, &sel_whole, 'O', 'O', 0, "whole"},
    {"<F3>", 104, &sel_half, 0x01, 0x81, 0x89, "half"},
    {"<F5>", 52, &sel_quarter, 0x02, 0x82, 0x89, "quarter"},
    {"<F7>", 26, &sel_eighth, 'e', 0x83, 0x8A, "eighth"},
    {"<F9>", 13, &sel_sixteenth, 's', 0x84, 0x8B, "16th"},
    {"<S-F9>", 6, nullptr, 't', 0x84, 0x8F, "32d"},  // no flag of its own
};

void expect_only_flag(int16_t* flag) {
  for (int16_t* f : {&sel_whole, &sel_half, &sel_quarter, &sel_eighth, &sel_sixteenth}) {
    EXPECT_EQ(*f, f == flag ? 1 : 0);
  }
}

void set_all_selection_flags() {
  sel_whole = sel_half = sel_quarter = sel_eighth = sel_sixteenth = 1;
  sel_rest = sel_dotted = sel_sharp = sel_natural = sel_flat = 1;
}

TEST(EditorSelection, ValueKeysInTheTextBuilds) {
  for (const ValueCase& c : value_cases) {
    SCOPED_TRACE(c.name);
    Editor e(text_profile);
    e.keys("<F7> <F2> <F6> <PgUp>");  // a longer name before, "dotted" and "natural" shown
    set_all_selection_flags();
    e.keys(c.key);
    EXPECT_EQ(note_ticks, c.ticks);
    expect_only_flag(c.flag);
    EXPECT_EQ(sel_rest, 0);
    EXPECT_EQ(sel_dotted + sel_sharp + sel_natural + sel_flat, 0);
    EXPECT_EQ(note_glyph, c.text_glyph);
    EXPECT_EQ(indicator(e.s, 0), indicator_line(c.name, c.text_glyph));
    // The other two rows are not touched, though their flags were cleared.
    EXPECT_EQ(indicator(e.s, 1), indicator_line("dotted", ' '));
    EXPECT_EQ(indicator(e.s, 2), indicator_line("natural", ' '));
    e.expect_mark(5, 7);
  }
}

TEST(EditorSelection, ValueKeysInTheGraphicsBuild) {
  for (const ValueCase& c : value_cases) {
    SCOPED_TRACE(c.name);
    Editor e(graphics_profile);
    e.keys("<F3> <F2> <F6> <PgUp>");
    set_all_selection_flags();
    e.keys(c.key);
    EXPECT_EQ(note_ticks, c.ticks);
    expect_only_flag(c.flag);
    EXPECT_EQ(sel_rest + sel_dotted + sel_sharp + sel_natural + sel_flat, 0);
    EXPECT_EQ(note_glyph, c.graphics_glyph);
    EXPECT_EQ(upper_glyph, c.graphics_upper);
    // All three rows are blanked first: the name and head on row 1, the
    // stem above it on row 0.
    EXPECT_EQ(indicator(e.s, 0), indicator_line("", c.graphics_upper == 0 ? ' ' : c.graphics_upper));
    EXPECT_EQ(indicator(e.s, 1), indicator_line(c.name, c.graphics_glyph));
    EXPECT_EQ(indicator(e.s, 2), std::string(11, ' '));
    e.expect_mark(5, 7);
  }
}

TEST(EditorSelection, DotIsDrawnAtOnceInItsOwnColumn) {
  struct Case {
    const BuildProfile* profile;
    int dotted_row;
  };
  for (Case c : {Case{&text_profile, 1}, Case{&graphics_profile, 0}, Case{&compact_profile, 1}}) {
    SCOPED_TRACE(c.profile->program_name);
    Editor e(*c.profile);
    e.keys("<Up> <F2>");
    EXPECT_EQ(sel_dotted, 1);
    EXPECT_EQ(e.s.char_at(12, 6), 0xFA);
    e.expect_mark(12, 7);
    EXPECT_EQ(under_mark, ' ');
    EXPECT_EQ(indicator(e.s, c.dotted_row), indicator_line("dotted", ' '));
    EXPECT_EQ(e.s.row_text(1 - c.dotted_row), "");
  }
}

TEST(EditorSelection, AccidentalKeysShowTheirWordOnRowTwo) {
  struct Case {
    const char* key;
    int16_t sharp, natural, flat;
    const char* word;
  };
  for (const BuildProfile* profile : {&text_profile, &graphics_profile}) {
    for (Case c : {Case{"<F4>", 1, 0, 0, "sharp"}, Case{"<F6>", 0, 1, 0, "natural"}, Case{"<F8>", 0, 0, 1, "flat"}}) {
      SCOPED_TRACE(std::string(profile->program_name) + " " + c.word);
      Editor e(*profile);
      e.keys("<F5> <F6> <Down>");
      sel_sharp = sel_natural = sel_flat = 1;
      sel_rest = 1;
      sel_dotted = 1;
      const std::string value_row = indicator(e.s, profile->graphics ? 1 : 0);
      e.keys(c.key);
      EXPECT_EQ(sel_sharp, c.sharp);
      EXPECT_EQ(sel_natural, c.natural);
      EXPECT_EQ(sel_flat, c.flat);
      EXPECT_EQ(sel_rest, 1);  // an accidental does not undo the rest
      EXPECT_EQ(sel_dotted, 1);
      EXPECT_EQ(indicator(e.s, 2), indicator_line(c.word, ' '));
      EXPECT_EQ(indicator(e.s, profile->graphics ? 1 : 0), value_row);
      e.expect_mark(14, 6);
    }
  }
}

TEST(EditorSelection, RestKeyShowsTheRestOfTheSelectedValue) {
  struct Case {
    const char* value_key;
    uint8_t text_rest, graphics_rest;
  };
  const Case cases[] = {
      {"<F1>", 0x16, 0x85}, {"<F3>", 0xFE, 0x86}, {"<F5>", 0x7D, 0x8C},
      {"<F7>", 0x1E, 0x8D}, {"<F9>", 0x1F, 0x8E}, {"<S-F9>", 't', 0x84},  // no 32nd rest: the note stays
  };
  for (const BuildProfile* profile : {&text_profile, &graphics_profile}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->program_name) + " " + c.value_key);
      Editor e(*profile);
      e.keys(c.value_key);
      e.keys("<F4> <F10>");
      const uint8_t rest = profile->graphics ? c.graphics_rest : c.text_rest;
      EXPECT_EQ(sel_rest, 1);
      EXPECT_EQ(sel_sharp, 1);  // the rest does not undo the accidental
      EXPECT_EQ(note_glyph, rest);
      EXPECT_EQ(indicator(e.s, 2), indicator_line("rest", rest));
      EXPECT_EQ(e.s.char_at(0, 9), ' ');
      if (profile->graphics) {
        EXPECT_EQ(upper_glyph, 0);
        EXPECT_EQ(e.s.char_at(1, 9), ' ');
        EXPECT_NE(e.s.char_at(1, 1), ' ');  // the value's name stays
      } else {
        EXPECT_NE(e.s.char_at(0, 1), ' ');
      }
      e.expect_mark(13, 6);
    }
  }
}

TEST(EditorSelection, FirstDurationKeyAfterARestCancelsIt) {
  Editor e(text_profile);
  e.keys("<F5> <F10> <F7>");
  EXPECT_EQ(sel_rest, 0);
  EXPECT_EQ(note_glyph, 'e');
  EXPECT_EQ(note_ticks, 26);
  EXPECT_EQ(indicator(e.s, 2), indicator_line("rest", 0x7D));  // row 2 is left as it was
}

// S, F and N act on the cursor row and the rows 7 above and below it.
TEST(EditorKeySignature, MarksTheRowAndItsOctavesAndDrawsTheGlyph) {
  struct Case {
    const char* moves;  // from (13, 6)
    int row;
    const char* key;
    std::vector<int> rows;  // rows whose marks are set or cleared
  };
  const Case cases[] = {
      {"<Up> <Up>", 11, "s", {4, 11, 18}},
      {"<Up> <Up>", 11, "S", {4, 11, 18}},
      {"<PgUp> <Up> <Up>", 3, "s", {3, 10}},  // row -4 does not exist
      {"<PgUp> <Up> <Up> <Up>", 2, "f", {2, 9}},
      {"<Down> <Down> <Down> <Down>", 17, "F", {10, 17, 24}},
      {"<Up>", 12, "n", {5, 12, 19}},
      {"", 13, "N", {6, 13, 20}},
  };
  for (const BuildProfile* profile : {&text_profile, &graphics_profile}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->program_name) + " " + c.key + " on row " + std::to_string(c.row));
      const char k = static_cast<char>(c.key[0] | 0x20);
      Editor e(*profile, [k] {
        // Every row holds the opposite marks (both for N), so clearing shows.
        for (int r = 0; r < 25; ++r) {
          key_sharp[r] = k == 's' ? 0 : 1;
          key_flat[r] = k == 'f' ? 0 : 1;
        }
      });
      e.keys(c.moves);
      const int col = mark_col;
      e.keys(c.key);
      for (int r = 0; r < 25; ++r) {
        const bool touched = std::find(c.rows.begin(), c.rows.end(), r) != c.rows.end();
        const int16_t sharp = touched ? (k == 's' ? 1 : 0) : (k == 's' ? 0 : 1);
        const int16_t flat = touched ? (k == 'f' ? 1 : 0) : (k == 'f' ? 0 : 1);
        EXPECT_EQ(key_sharp[r], sharp) << "row " << r;
        EXPECT_EQ(key_flat[r], flat) << "row " << r;
      }
      const uint8_t glyph = k == 's' ? '#' : profile->graphics ? (k == 'f' ? 0x88 : 0x87) : (k == 'f' ? 'b' : 0xFC);
      EXPECT_EQ(e.s.char_at(c.row, col), glyph);
      e.expect_mark(c.row, col + 1);
    }
  }
}

}  // namespace
