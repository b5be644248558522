// SPDX-License-Identifier: MIT
// Note entry typed at the editor: what is stored, drawn and sounded for each
// selection, the bar lines that follow, and the test note.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "sound/sound.hpp"
#include "screen/glyphs.hpp"
#include "tests/scenario/editor_support.hpp"
#include "tests/support/stave_columns.hpp"

namespace {

using namespace editor_test;

// Treble, 4 beats to the whole note at tempo 5 (60 ticks a beat): a whole
// note of 240 ticks, `beats` beats to the measure.
std::string setup_in(int beats) { return setup_keys(beats, 4, 5); }

// The duration keys.
std::string value_key(NoteValue v) {
  const char* keys[] = {"<F1>", "<F3>", "<F5>", "<F7>", "<F9>", "<S-F9>"};
  return keys[v];
}

// The stave column c from `top` down, empty but for the given cells.
std::string column_with(std::initializer_list<std::pair<int, uint8_t>> cells, int top = 1) {
  std::string text = empty_column(top);
  for (auto [row, ch] : cells) text[static_cast<size_t>(row - top)] = static_cast<char>(ch);
  return text;
}

std::string bar_column() {
  std::string text = empty_column();
  for (int r = 6; r <= 12; ++r) text[static_cast<size_t>(r - 1)] = static_cast<char>(VBAR);
  return text;
}

// A song with an entry ahead of the count, so that Ctrl-Right can take the
// mark along an empty stave to `col`.
const auto entry_ahead = song_of(0, 2);
std::string to_col(int col) { return repeat("<C-Right>", col - 6); }

TEST(NoteEntry, QuarterOnTheSecondLine) {
  Editor e(text_profile, {}, setup_in(4));
  e.keys("<Up> <Up> <F5> +");
  EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{392, 60}}));
  EXPECT_EQ(song_pitch[0], 392);
  EXPECT_EQ(song_duration[0], 60);
  EXPECT_EQ(e.s.text_at(0, 70, 10), "count=0   ");
  EXPECT_EQ(column(e.s, 6), column_with({{11, 0x02}}));
  EXPECT_EQ(column(e.s, 7), empty_column());
  e.expect_mark(11, 8);
  EXPECT_EQ(song_count, 1);
  EXPECT_EQ(measure_fill, 60);
}

TEST(NoteEntry, DottedNoteLastsHalfAsLongAgain) {
  for (NoteValue v : {VALUE_QUARTER, VALUE_32ND}) {
    SCOPED_TRACE(v);
    Editor e(text_profile, {}, setup_in(4));
    e.keys("<Up> <Up> " + value_key(v) + " <F2> +");
    int ticks = 240 >> v;
    EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{392, static_cast<uint16_t>(ticks + ticks / 2)}}));
    EXPECT_EQ(measure_fill, ticks + ticks / 2);
    EXPECT_EQ(sel_dotted, 0);
  }
}

// Row 12 of the treble stave: natural 349 Hz, sharp 370, flat 330.
struct AccidentalCase {
  const char* name;
  const char* key;       // key-signature key pressed on row 12 first: "s", "f" or none
  const char* modifier;  // accidental key: "<F4>" sharp, "<F6>" natural, "<F8>" flat, or none
  uint16_t hz;
  char drawn;  // accidental drawn before the note: '#', 'n', 'b' or 0
};

const AccidentalCase accidental_cases[] = {
    {"plain note", "", "", 349, 0},
    {"sharp", "", "<F4>", 370, '#'},
    {"flat", "", "<F8>", 330, 'b'},
    {"natural", "", "<F6>", 349, 'n'},
    {"key sharp", "s", "", 370, 0},
    {"sharp on a key sharp", "s", "<F4>", 370, 0},
    {"natural against a key sharp", "s", "<F6>", 349, 'n'},
    {"flat against a key sharp sounds natural", "s", "<F8>", 349, 'n'},
    {"key flat", "f", "", 330, 0},
    {"flat on a key flat", "f", "<F8>", 330, 0},
    {"natural against a key flat", "f", "<F6>", 349, 'n'},
    {"sharp against a key flat sounds natural", "f", "<F4>", 349, 'n'},
};

TEST(NoteEntry, AccidentalsAndKeySignature) {
  for (const BuildProfile* profile : {&text_profile, &graphics_profile}) {
    for (const AccidentalCase& c : accidental_cases) {
      SCOPED_TRACE(std::string(profile->program_name) + ": " + c.name);
      Editor e(*profile, {}, setup_in(4));
      e.keys(std::string("<Up> ") + c.key + " <F5> " + c.modifier + " +");
      const GlyphSet& g = profile->graphics ? graphics_glyphs : text_glyphs;
      EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{c.hz, 60}}));
      int note_col = *c.key != 0 ? 7 : 6;  // a key-signature mark takes a column of its own
      if (c.drawn != 0) {
        uint8_t drawn = c.drawn == '#' ? g.acc_sharp : c.drawn == 'b' ? g.acc_flat : g.acc_natural;
        EXPECT_EQ(e.s.char_at(12, note_col), drawn);
        ++note_col;
      }
      EXPECT_EQ(e.s.char_at(12, note_col), g.note[VALUE_QUARTER]);
      // Rows 2-17: row 1 of the first columns belongs to the indicator.
      EXPECT_EQ(column(e.s, note_col + 1, 2), empty_column(2));
      e.expect_mark(12, note_col + 2);
      EXPECT_EQ(sel_sharp + sel_flat + sel_natural, 0);
    }
  }
}

TEST(NoteEntry, HalfRest) {
  Editor e(text_profile, {}, setup_in(4));
  e.keys("<Up> <Up> <Up> <Up> <F3> <F10>");
  EXPECT_EQ(e.s.text_at(0, 1, 4), "half");
  EXPECT_EQ(e.s.text_at(2, 1, 4), "rest");
  e.keys("+");
  EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{REST_PITCH, 120}}));
  EXPECT_EQ(song_pitch[0], REST_PITCH);
  EXPECT_EQ(song_duration[0], 120);
  EXPECT_EQ(e.s.char_at(9, 6), 0xFE);
  EXPECT_EQ(note_glyph, 0xFE);
  for (int r = 0; r <= 2; ++r) EXPECT_EQ(e.s.text_at(r, 0, 11), std::string(11, ' ')) << "row " << r;
  EXPECT_EQ(measure_fill, 120);
  EXPECT_EQ(sel_rest, 0);
}

TEST(NoteEntry, RestGlyphsByValue) {
  for (NoteValue v : {VALUE_WHOLE, VALUE_HALF, VALUE_QUARTER, VALUE_EIGHTH, VALUE_SIXTEENTH}) {
    SCOPED_TRACE(v);
    Editor e(text_profile, {}, setup_in(4));
    e.keys("<Up> <Up> <Up> <Up> " + value_key(v) + " <F10> +");
    EXPECT_EQ(e.s.char_at(9, 6), text_glyphs.rest[v]);
    EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{REST_PITCH, static_cast<uint16_t>(240 >> v)}}));
  }
}

TEST(NoteEntry, ThirtySecondRestEntersANote) {
  Editor e(text_profile, {}, setup_in(4));
  e.keys("<Up> <Up> <Up> <Up> <S-F9> <F10> +");
  EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{494, 7}}));
  EXPECT_EQ(e.s.char_at(9, 6), 't');
  EXPECT_EQ(sel_rest, 0);
}

TEST(NoteEntry, NoteAfterARestKeepsTheRestGlyph) {
  Editor e(text_profile, {}, setup_in(4));
  e.keys("<F3> <F10> + +");
  EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{REST_PITCH, 120}, {330, 120}}));
  EXPECT_EQ(e.s.char_at(13, 6), 0xFE);
  EXPECT_EQ(e.s.char_at(13, 8), 0xFE);
}

TEST(NoteEntry, FirstEntryOfAFreshProgramIsAWholeNoteWithGlyphZero) {
  Editor e(text_profile, {}, setup_in(4));
  e.keys("+");
  EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{330, 240}}));
  EXPECT_EQ(e.s.char_at(13, 6), 0);
  EXPECT_EQ(e.s.char_at(13, 7), LINE);
}

TEST(NoteEntry, CountStopsAtTheLastIndex) {
  struct CountCase {
    const BuildProfile* profile;
    int before, after;
  };
  for (CountCase c : {CountCase{&text_profile, 4094, 4095}, CountCase{&text_profile, 4095, 4095},
                      CountCase{&graphics_profile, 2047, 2047}, CountCase{&compact_profile, 2046, 2047},
                      CountCase{&compact_profile, 2047, 2047}}) {
    SCOPED_TRACE(std::string(c.profile->program_name) + " " + std::to_string(c.before));
    // A song already `before` entries long, with something at that index.
    Editor e(*c.profile,
             [c] {
               song_count = static_cast<int16_t>(c.before);
               song_pitch[c.before] = 999;
             },
             setup_in(4));
    e.keys("<Up> <Up> <F5> + +");
    EXPECT_EQ(song_count, c.after);
    EXPECT_EQ(song_pitch[c.before], 392);
    const std::string count = "count=" + std::to_string(c.after);
    EXPECT_EQ(e.s.text_at(0, 70, static_cast<int>(count.size())), count);
    EXPECT_EQ(song_pitch[c.after], 392);
    if (c.after + 1 < SONG_CAPACITY_MAX) {
      EXPECT_EQ(song_pitch[c.after + 1], 0);
    }
  }
}

TEST(NoteEntry, BarLineAfterQuarterQuarterHalfInThreeFour) {
  Editor e(text_profile, {}, setup_in(3));
  e.keys("<Up> <Up> <Up> <Up> <F5> + + <F3> +");
  EXPECT_EQ(e.s.char_at(9, 6), 0x02);
  EXPECT_EQ(e.s.char_at(9, 8), 0x02);
  EXPECT_EQ(e.s.char_at(9, 10), 0x01);
  EXPECT_EQ(column(e.s, 11), empty_column());
  EXPECT_EQ(column(e.s, 12), bar_column());
  e.expect_mark(9, 13);
  EXPECT_EQ(measure_fill, 0);
}

TEST(NoteEntry, ThirtySecondsFillAThreeFourBarAfterTwentySix) {
  // A 32nd of 240 ticks is 7: 25 make 175 of 180, the 26th 182.
  for (int notes : {25, 26}) {
    SCOPED_TRACE(notes);
    Editor e(text_profile, {}, setup_in(3));
    e.keys("<Up> <Up> <Up> <Up> <S-F9> " + repeat("+", notes));
    for (int c = 6; c <= 55; ++c) EXPECT_NE(e.s.char_at(8, c), VBAR) << "column " << c;
    if (notes == 25) {
      EXPECT_EQ(measure_fill, 175);
      e.expect_mark(9, 56);
    } else {
      EXPECT_EQ(e.s.char_at(9, 56), 't');
      EXPECT_EQ(column(e.s, 58), bar_column());
      e.expect_mark(9, 59);
      EXPECT_EQ(measure_fill, 0);
    }
  }
}

TEST(NoteEntry, QuarterNotesInFourFourSpaceAsTheStaveWants) {
  Editor e(text_profile, {}, setup_in(4));
  e.keys("<Up> <Up> <Up> <Up> <F5> " + repeat("+", 9));
  for (int c : {6, 8, 10, 12, 15, 17, 19, 21, 24}) EXPECT_EQ(e.s.char_at(9, c), 0x02) << "column " << c;
  for (int c : {7, 9, 11, 13, 16, 18, 20, 22, 25}) EXPECT_EQ(column(e.s, c), empty_column()) << "column " << c;
  EXPECT_EQ(column(e.s, 14), bar_column());
  EXPECT_EQ(column(e.s, 23), bar_column());
  e.expect_mark(9, 26);
  EXPECT_EQ(e.s.tones().size(), 9u);
}

TEST(NoteEntry, ScrollsAtTheRightEnd) {
  // Up to column 72 the mark steps on as anywhere; from there each entry
  // scrolls the notes left by the two columns the mark would pass, so they
  // stay two columns apart, and the mark stays at 72.
  struct Case {
    int notes;
    std::vector<int> note_cols;
  };
  for (const Case& c : {Case{1, {70}}, Case{2, {68, 70}}, Case{3, {66, 68, 70}}}) {
    SCOPED_TRACE(c.notes);
    Editor e(text_profile, entry_ahead, setup_in(4));
    e.keys("<Up> <Up> <Up> <Up> " + to_col(70) + " <F5> " + repeat("+", c.notes));
    for (int col : c.note_cols) {
      EXPECT_EQ(e.s.char_at(9, col), 0x02) << "column " << col;
      EXPECT_EQ(column(e.s, col + 1), empty_column()) << "column " << col + 1;
    }
    EXPECT_EQ(column(e.s, 73), empty_column());
    EXPECT_EQ(column(e.s, 74), empty_column());
    EXPECT_EQ(e.s.char_at(9, 75), 0xB4);
    e.expect_mark(9, 72);
    EXPECT_EQ(e.s.tones().size(), static_cast<size_t>(c.notes));
  }
}

// Near the right end an entry's glyph never lands right of the mark's
// column, so the advance that follows cannot put the mark on it.
struct RightEndCase {
  const char* name;
  int col;          // the mark's column before the entry
  bool dot_before;  // a dot drawn left of the mark by F2
  bool sharp;
  int before_col;   // where the dot or sharp stands afterwards
  int note_col;
};

const RightEndCase right_end_cases[] = {
    {"sharp while scrolling", 72, false, true, 69, 70},
    {"sharp one column further", 73, false, true, 69, 70},
    {"sharp at the last column", 74, false, true, 69, 70},
    {"dot while scrolling", 73, true, false, 69, 70},
    {"dotted sharp", 73, true, true, 68, 70},
    {"sharp before the scroll starts", 70, false, true, 69, 70},
};

TEST(NoteEntry, AccidentalsAndDotsAtTheRightEndStayBesideTheirNote) {
  for (const RightEndCase& c : right_end_cases) {
    SCOPED_TRACE(c.name);
    Editor e(text_profile, entry_ahead, setup_in(4));
    e.keys("<Up> <Up> <Up> <Up> " + to_col(c.dot_before ? c.col - 1 : c.col) + " <F5>");
    if (c.dot_before) e.keys("<F2>");
    if (c.sharp) e.keys("<F4>");
    e.keys("+");
    EXPECT_EQ(e.s.char_at(9, c.note_col), 0x02);
    if (c.dot_before && c.sharp) {
      EXPECT_EQ(e.s.char_at(9, c.before_col), 0xFA);
      EXPECT_EQ(e.s.char_at(9, c.before_col + 1), '#');
    } else {
      EXPECT_EQ(e.s.char_at(9, c.before_col), c.sharp ? '#' : 0xFA);
    }
    EXPECT_EQ(e.s.char_at(9, 75), 0xB4);
    e.expect_mark(9, 72);
    EXPECT_EQ(under_mark, LINE);
  }
}

TEST(NoteEntry, NoteBesideTheRightEndSurvivesTheNextEntry) {
  Editor e(text_profile, entry_ahead, setup_in(4));
  e.keys("<Up> <Up> <Up> <Up> " + to_col(72) + " <F5> <F4> + <F7> +");
  EXPECT_EQ(e.s.char_at(9, 67), '#');
  EXPECT_EQ(e.s.char_at(9, 68), 0x02);
  EXPECT_EQ(e.s.char_at(9, 69), LINE);
  EXPECT_EQ(e.s.char_at(9, 70), 'e');
  EXPECT_EQ(e.s.char_at(9, 71), LINE);
  e.expect_mark(9, 72);
}

// After an entry the dot and modifier lines go (columns 1-10 of rows 1 and
// 2); the value line stays, and nothing else of those rows changes.
TEST(NoteEntry, IndicatorAfterAnEntry) {
  Editor e(text_profile, {}, setup_in(4));
  e.keys("<Up> <Up> <Up> <Up> <F5> <F2> <F4>");
  Screen25 before = screen_of(e.s);
  EXPECT_EQ(before[1].substr(0, 11), " dotted    ");
  EXPECT_EQ(before[2].substr(0, 11), " sharp     ");
  e.keys("+");
  Screen25 expected = before;
  expected[0].replace(70, 7, "count=0");
  for (int r : {1, 2}) expected[static_cast<size_t>(r)].replace(1, 10, std::string(10, ' '));
  for (int r = 0; r <= 2; ++r) EXPECT_EQ(e.s.text_at(r, 0, 80), expected[static_cast<size_t>(r)]) << "row " << r;
  EXPECT_EQ(e.s.text_at(0, 0, 11), " quarter \x02 ");
}

// The test note: the cursor row's pitch with the accidentals and key
// signature, for an eighth of a whole note; nothing stored or drawn, and the
// dot and modifier lines (columns 0-10 of rows 1 and 2) blanked.
TEST(NoteEntry, TestNoteSoundsWithoutChangingTheSongOrStave) {
  struct HearCase {
    const char* name;
    const char* key;       // key-signature key on row 10 first
    const char* modifier;  // accidental key
    uint16_t hz;
  };
  const HearCase cases[] = {
      {"sharp on row 10", "", "<F4>", 466},
      {"plain", "", "", 440},
      {"key flat", "f", "", 415},
      {"natural against the key", "f", "<F6>", 440},
  };
  for (const HearCase& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e(text_profile, {}, setup_in(4));
    e.keys(std::string("<Up> <Up> <Up> ") + c.key + " <F3> <F10> <F2> " + c.modifier);
    const int mark_at = *c.key != 0 ? 8 : 7;  // after the key mark and the dot
    Screen25 before = screen_of(e.s);
    e.keys("<Space>");
    EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{c.hz, 30}}));
    EXPECT_EQ(sel_sharp + sel_flat + sel_natural + sel_rest + sel_dotted, 0);
    EXPECT_EQ(song_count, 0);
    EXPECT_EQ(song_pitch[0], 0);
    EXPECT_EQ(measure_fill, 0);
    Screen25 expected = before;
    for (int r : {1, 2}) expected[static_cast<size_t>(r)].replace(0, 11, std::string(11, ' '));
    expect_screen(e.s, expected);
    e.expect_mark(10, mark_at);
  }
}

// Ended from outside while an entry sounds (the speaker ends the program in
// its wait): the entry is on the stave, so the song counts it, from the first
// entry to the last index, where the count stays.
TEST(NoteEntry, AnEntryStillSoundingWhenTheProgramEndsIsInTheSong) {
  struct EndCase {
    const char* name;
    int16_t count_before;
    int16_t count_after;
  };
  const int16_t last = static_cast<int16_t>(text_profile.song_capacity - 1);
  const EndCase cases[] = {
      {"the first entry", 0, 1},
      {"a later entry", 3, 4},
      {"at the last index", last, last},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e(text_profile, song_of(c.count_before), setup_in(4));
    const size_t tones_before = e.s.tones().size();
    e.s.during_tones([tones_before](size_t n) {
      if (n == tones_before + 1) program_exit(128 + SIGTERM);
    });
    e.keys("<F5> +");
    ASSERT_TRUE(e.s.finished());
    EXPECT_EQ(e.s.exit_code(), 128 + SIGTERM);
    EXPECT_EQ(song_count, c.count_after);
    EXPECT_EQ(song_pitch[c.count_before], 330);
    EXPECT_EQ(song_duration[c.count_before], 60);
    EXPECT_EQ(song_changed, 1);
  }
}

// The graphics build: a second glyph above the note, and the indicator's
// other arrangement (the duration's name on row 1, its glyphs at column 9).
TEST(NoteEntryGraphics, UpperGlyphStandsOneRowAbove) {
  struct UpperCase {
    NoteValue value;
    int row, col;  // where the mark stands when + is pressed
  };
  for (UpperCase c : {UpperCase{VALUE_QUARTER, 11, 6}, UpperCase{VALUE_EIGHTH, 9, 6}, UpperCase{VALUE_WHOLE, 11, 6},
                      UpperCase{VALUE_32ND, 2, 11}, UpperCase{VALUE_HALF, 17, 6}}) {
    SCOPED_TRACE(std::to_string(c.value) + " on row " + std::to_string(c.row));
    Editor e(graphics_profile, {}, setup_in(8));  // a measure longer than any one note: no bar line
    e.keys(to_row(c.row) + " " + value_key(c.value) + " +");
    // Row 1 of the first columns belongs to the indicator.
    const int top = c.col > 10 ? 1 : 2;
    std::string expected = column_with({{c.row, graphics_glyphs.note[c.value]}}, top);
    if (graphics_glyphs.upper[c.value] != 0) {
      expected[static_cast<size_t>(c.row - 1 - top)] = static_cast<char>(graphics_glyphs.upper[c.value]);
    }
    EXPECT_EQ(column(e.s, c.col, top), expected);
    EXPECT_EQ(column(e.s, c.col + 1, top), empty_column(top));
    e.expect_mark(c.row, c.col + 2);
  }
}

// The dot's word on row 0 and a modifier's on row 2 go after an entry or
// the test note; the value's name and glyphs stay, all of them after a rest.
TEST(NoteEntryGraphics, IndicatorBlankingAfterNoteRestAndTestNote) {
  const std::string stem(1, static_cast<char>(graphics_glyphs.upper[VALUE_HALF]));
  const std::string head(1, static_cast<char>(graphics_glyphs.note[VALUE_HALF]));
  struct BlankCase {
    const char* name;
    const char* keys;
    bool rest;
    std::string rows[3];  // columns 0-10 of rows 0-2 afterwards
  };
  const BlankCase cases[] = {
      {"note", "<F3> <F2> <F4> +", false, {"         " + stem + " ", " half    " + head + " ", "           "}},
      {"rest", "<F3> <F2> <F10> +", true, {"           ", "           ", "           "}},
      {"test note", "<F3> <F2> <F4> <Space>", false,
       {"         " + stem + " ", " half    " + head + " ", "           "}},
  };
  for (const BlankCase& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e(graphics_profile, {}, setup_in(4));
    e.keys("<Up> <Up> <Up> <Up>");
    e.keys(c.keys);
    for (int r = 0; r <= 2; ++r) EXPECT_EQ(e.s.text_at(r, 0, 11), c.rows[r]) << "row " << r;
    if (c.rest) {
      EXPECT_EQ(e.s.char_at(9, 7), graphics_glyphs.rest[VALUE_HALF]);  // after the dot
      EXPECT_EQ(e.s.char_at(8, 7), ' ');
    }
  }
}

// Whole selections typed at the editor, with the indicator they leave.
struct TypedCase {
  const BuildProfile* profile;
  const char* keys;
  std::vector<Tone> tones;
  int row;
  std::vector<std::pair<int, uint8_t>> cells;  // (column, character) on the row
  int mark_at;
  const char* indicator[3];  // rows 0-2, columns 0-10, afterwards
};

const TypedCase typed_cases[] = {
    {&text_profile, "<Up> <Up> <F5> +", {{392, 60}}, 11, {{6, 0x02}, {7, LINE}}, 8,
     {" quarter \x02 ", "           ", "           "}},
    {&text_profile, "<Up> <Up> <F5> <F2> +", {{392, 90}}, 11, {{6, 0xFA}, {7, 0x02}, {8, LINE}}, 9,
     {" quarter \x02 ", "           ", "           "}},
    {&text_profile, "<Up> <F5> <F4> +", {{370, 60}}, 12, {{6, '#'}, {7, 0x02}, {8, ' '}}, 9,
     {" quarter \x02 ", "           ", "           "}},
    {&text_profile, "<Up> f <F5> <F4> +", {{349, 60}}, 12, {{6, 'b'}, {7, 'n'}, {8, 0x02}}, 10,
     {" quarter \x02 ", "           ", "           "}},
    {&text_profile, "<F3> <F10> +", {{REST_PITCH, 120}}, 13, {{6, 0xFE}, {7, LINE}}, 8,
     {"           ", "           ", "           "}},
    {&text_profile, "<Up> <Up> <Up> <F4> <Space>", {{466, 30}}, 10, {{6, MARK}}, 6,
     {"           ", "           ", "           "}},
    {&graphics_profile, "<Up> <Up> <F5> <F4> +", {{415, 60}}, 11, {{6, '#'}, {7, 0x82}, {8, LINE}}, 9,
     {"         \x89 ", " quarter \x82 ", "           "}},
    {&graphics_profile, "<Up> <Up> <F3> <F10> +", {{REST_PITCH, 120}}, 11, {{6, 0x86}, {7, LINE}}, 8,
     {"           ", "           ", "           "}},
};

TEST(NoteEntryTyped, EntriesTypedAtTheEditor) {
  for (const TypedCase& c : typed_cases) {
    SCOPED_TRACE(std::string(c.profile->program_name) + ": " + c.keys);
    Editor e(*c.profile, {}, setup_in(4));
    e.keys(c.keys);
    EXPECT_EQ(e.s.tones(), c.tones);
    for (auto [col, ch] : c.cells) EXPECT_EQ(e.s.char_at(c.row, col), ch) << "column " << col;
    e.expect_mark(c.row, c.mark_at);
    for (int r = 0; r <= 2; ++r) EXPECT_EQ(e.s.text_at(r, 0, 11), c.indicator[r]) << "indicator row " << r;
  }
}

}  // namespace
