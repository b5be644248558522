// Note entry on the stave: what is stored, drawn and sounded for each
// selection, the bar lines that follow, and the test note. The selection is
// made here as the duration, accidental and rest keys make it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"
#include "stave/glyphs.hpp"
#include "stave/stave.hpp"
#include "tests/support/session.hpp"
#include "tests/support/stave_columns.hpp"

namespace {

constexpr uint8_t MARK = 0xB0, LINE = 0xC4, VBAR = 0xB3;

// A new treble song with 4 beats per whole note at tempo 5 (60 ticks a
// beat): a whole note 240 ticks. The mark at (row, col).
void new_song(int beats_per_measure, int16_t row, int16_t col = 6) {
  song_reset();
  stave_draw_frame();
  whole_ticks = static_cast<int16_t>(4 * tempo_table[5]);
  measure_ticks = static_cast<int16_t>(beats_per_measure * tempo_table[5]);
  cursor_row = row;
  cursor_col = col;
  under_cursor = ' ';
  con_goto(row, col);
  stave_place_cursor(row, col);
}

// The duration keys: the value, its flag and glyphs, the modifiers cleared.
void select_value(NoteValue v) {
  note_ticks = static_cast<int16_t>(whole_ticks >> v);
  sel_whole = v == VALUE_WHOLE;
  sel_half = v == VALUE_HALF;
  sel_quarter = v == VALUE_QUARTER;
  sel_eighth = v == VALUE_EIGHTH;
  sel_sixteenth = v == VALUE_SIXTEENTH;
  sel_rest = sel_sharp = sel_natural = sel_flat = sel_dotted = 0;
  note_glyph = stave_glyphs().note[v];
  upper_glyph = stave_glyphs().upper[v];
}

void select_rest() {
  sel_rest = 1;
  upper_glyph = 0;
}

// The + key: enter, then the column advance.
void plus() {
  note_enter(cursor_row);
  stave_advance_column();
}

// Key-signature marks as S and F set them, on the row and an octave away.
void key_mark(int16_t* table, int16_t row) {
  for (int r : {row - 7, int{row}, row + 7}) {
    if (r >= 0 && r < 25) table[r] = 1;
  }
}

// An empty column holding ch at row.
std::string column_with(std::initializer_list<std::pair<int, uint8_t>> cells) {
  std::string text = empty_column();
  for (auto [row, ch] : cells) text[static_cast<size_t>(row - 1)] = static_cast<char>(ch);
  return text;
}

std::string bar_column() {
  std::string text = empty_column();
  for (int r = 6; r <= 12; ++r) text[static_cast<size_t>(r - 1)] = static_cast<char>(VBAR);
  return text;
}

void expect_mark_at(const Session& s, int row, int col) {
  EXPECT_EQ(s.char_at(row, col), MARK) << "mark at " << row << "," << col;
  EXPECT_EQ(s.cursor_row(), row);
  EXPECT_EQ(s.cursor_col(), col);
  EXPECT_EQ(cursor_col, col);
}

TEST(NoteEntry, QuarterOnTheSecondLine) {
  Session s(text_profile, [] {
    new_song(4, 11);
    select_value(VALUE_QUARTER);
    plus();
  });
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.tones(), (std::vector<Tone>{{392, 60}}));
  EXPECT_EQ(song_pitch[0], 392);
  EXPECT_EQ(song_duration[0], 60);
  EXPECT_EQ(s.text_at(0, 70, 10), "count=0   ");
  EXPECT_EQ(column(s, 6), column_with({{11, 0x02}}));
  EXPECT_EQ(column(s, 7), empty_column());
  expect_mark_at(s, 11, 8);
  EXPECT_EQ(song_count, 1);
  EXPECT_EQ(measure_fill, 60);
}

TEST(NoteEntry, DottedNoteLastsHalfAsLongAgain) {
  for (NoteValue v : {VALUE_QUARTER, VALUE_32ND}) {
    SCOPED_TRACE(v);
    Session s(text_profile, [v] {
      new_song(4, 11);
      select_value(v);
      sel_dotted = 1;
      plus();
    });
    int ticks = 240 >> v;
    EXPECT_EQ(s.tones(), (std::vector<Tone>{{392, static_cast<uint16_t>(ticks + ticks / 2)}}));
    EXPECT_EQ(measure_fill, ticks + ticks / 2);
    EXPECT_EQ(sel_dotted, 0);
  }
}

// Row 12 of the treble stave: natural 349 Hz, sharp 370, flat 330.
struct AccidentalCase {
  const char* name;
  char key;       // key-signature mark on row 12: 'S', 'F' or 0
  char modifier;  // accidental key pressed: '#', 'n', 'b' or 0
  uint16_t hz;
  char drawn;     // accidental drawn before the note: '#', 'n', 'b' or 0
};

const AccidentalCase accidental_cases[] = {
    {"plain note", 0, 0, 349, 0},
    {"sharp", 0, '#', 370, '#'},
    {"flat", 0, 'b', 330, 'b'},
    {"natural", 0, 'n', 349, 'n'},
    {"key sharp", 'S', 0, 370, 0},
    {"sharp on a key sharp", 'S', '#', 370, 0},
    {"natural against a key sharp", 'S', 'n', 349, 'n'},
    {"flat against a key sharp sounds natural", 'S', 'b', 349, 'n'},
    {"key flat", 'F', 0, 330, 0},
    {"flat on a key flat", 'F', 'b', 330, 0},
    {"natural against a key flat", 'F', 'n', 349, 'n'},
    {"sharp against a key flat sounds natural", 'F', '#', 349, 'n'},
};

TEST(NoteEntry, AccidentalsAndKeySignature) {
  for (const BuildProfile* profile : {&text_profile, &graphics_profile}) {
    for (const AccidentalCase& c : accidental_cases) {
      SCOPED_TRACE(std::string(profile->program_name) + ": " + c.name);
      Session s(*profile, [&c] {
        new_song(4, 12);
        if (c.key == 'S') key_mark(key_sharp, 12);
        if (c.key == 'F') key_mark(key_flat, 12);
        select_value(VALUE_QUARTER);
        sel_sharp = c.modifier == '#';
        sel_natural = c.modifier == 'n';
        sel_flat = c.modifier == 'b';
        plus();
      });
      const GlyphSet& g = profile->graphics ? graphics_glyphs : text_glyphs;
      EXPECT_EQ(s.tones(), (std::vector<Tone>{{c.hz, 60}}));
      int note_col = 6;
      if (c.drawn != 0) {
        uint8_t drawn = c.drawn == '#' ? g.acc_sharp : c.drawn == 'b' ? g.acc_flat : g.acc_natural;
        EXPECT_EQ(s.char_at(12, 6), drawn);
        note_col = 7;
      }
      EXPECT_EQ(s.char_at(12, note_col), g.note[VALUE_QUARTER]);
      EXPECT_EQ(column(s, note_col + 1), empty_column());
      expect_mark_at(s, 12, note_col + 2);
      EXPECT_EQ(sel_sharp + sel_flat + sel_natural, 0);
    }
  }
}

TEST(NoteEntry, HalfRest) {
  Session s(text_profile, [] {
    new_song(4, 9);
    select_value(VALUE_HALF);
    con_goto(0, 1);
    con_puts("half");
    select_rest();
    con_goto(2, 1);
    con_puts("rest");
    plus();
  });
  EXPECT_EQ(s.tones(), (std::vector<Tone>{{REST_PITCH, 120}}));
  EXPECT_EQ(song_pitch[0], REST_PITCH);
  EXPECT_EQ(song_duration[0], 120);
  EXPECT_EQ(s.char_at(9, 6), 0xFE);
  EXPECT_EQ(note_glyph, 0xFE);
  for (int r = 0; r <= 2; ++r) EXPECT_EQ(s.text_at(r, 0, 11), std::string(11, ' ')) << "row " << r;
  EXPECT_EQ(measure_fill, 120);
  EXPECT_EQ(sel_rest, 0);
}

TEST(NoteEntry, RestGlyphsByValue) {
  for (NoteValue v : {VALUE_WHOLE, VALUE_HALF, VALUE_QUARTER, VALUE_EIGHTH, VALUE_SIXTEENTH}) {
    SCOPED_TRACE(v);
    Session s(text_profile, [v] {
      new_song(4, 9);
      select_value(v);
      select_rest();
      plus();
    });
    EXPECT_EQ(s.char_at(9, 6), text_glyphs.rest[v]);
    EXPECT_EQ(s.tones(), (std::vector<Tone>{{REST_PITCH, static_cast<uint16_t>(240 >> v)}}));
  }
}

TEST(NoteEntry, ThirtySecondRestEntersANote) {
  Session s(text_profile, [] {
    new_song(4, 9);
    select_value(VALUE_32ND);
    select_rest();
    plus();
  });
  EXPECT_EQ(s.tones(), (std::vector<Tone>{{494, 7}}));
  EXPECT_EQ(s.char_at(9, 6), 't');
  EXPECT_EQ(sel_rest, 0);
}

TEST(NoteEntry, NoteAfterARestKeepsTheRestGlyph) {
  Session s(text_profile, [] {
    new_song(4, 13);
    select_value(VALUE_HALF);
    select_rest();
    plus();
    plus();
  });
  EXPECT_EQ(s.tones(), (std::vector<Tone>{{REST_PITCH, 120}, {330, 120}}));
  EXPECT_EQ(s.char_at(13, 6), 0xFE);
  EXPECT_EQ(s.char_at(13, 8), 0xFE);
}

TEST(NoteEntry, FirstEntryOfAFreshProgramIsAWholeNoteWithGlyphZero) {
  Session s(text_profile, [] {
    new_song(4, 13);
    note_ticks = whole_ticks;  // as the set-up leaves a fresh program
    plus();
  });
  EXPECT_EQ(s.tones(), (std::vector<Tone>{{330, 240}}));
  EXPECT_EQ(s.char_at(13, 6), 0);
  EXPECT_EQ(s.char_at(13, 7), LINE);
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
    Session s(*c.profile, [c] {
      new_song(4, 11);
      song_count = static_cast<int16_t>(c.before);
      song_pitch[c.before] = 999;
      select_value(VALUE_QUARTER);
      plus();
      plus();
    });
    EXPECT_EQ(song_count, c.after);
    EXPECT_EQ(song_pitch[c.before], 392);
    const std::string count = "count=" + std::to_string(c.after);
    EXPECT_EQ(s.text_at(0, 70, static_cast<int>(count.size())), count);
    EXPECT_EQ(song_pitch[c.after], 392);
    if (c.after + 1 < SONG_CAPACITY_MAX) {
      EXPECT_EQ(song_pitch[c.after + 1], 0);
    }
  }
}

TEST(NoteEntry, BarLineAfterQuarterQuarterHalfInThreeFour) {
  Session s(text_profile, [] {
    new_song(3, 9);
    select_value(VALUE_QUARTER);
    plus();
    plus();
    select_value(VALUE_HALF);
    plus();
  });
  EXPECT_EQ(s.char_at(9, 6), 0x02);
  EXPECT_EQ(s.char_at(9, 8), 0x02);
  EXPECT_EQ(s.char_at(9, 10), 0x01);
  EXPECT_EQ(column(s, 11), empty_column());
  EXPECT_EQ(column(s, 12), bar_column());
  expect_mark_at(s, 9, 13);
  EXPECT_EQ(measure_fill, 0);
}

TEST(NoteEntry, ThirtySecondsFillAThreeFourBarAfterTwentySix) {
  // A 32nd of 240 ticks is 7: 25 make 175 of 180, the 26th 182.
  for (int notes : {25, 26}) {
    SCOPED_TRACE(notes);
    Session s(text_profile, [notes] {
      new_song(3, 9);
      select_value(VALUE_32ND);
      for (int i = 0; i < notes; ++i) plus();
    });
    for (int c = 6; c <= 55; ++c) EXPECT_NE(s.char_at(8, c), VBAR) << "column " << c;
    if (notes == 25) {
      EXPECT_EQ(measure_fill, 175);
      expect_mark_at(s, 9, 56);
    } else {
      EXPECT_EQ(s.char_at(9, 56), 't');
      EXPECT_EQ(column(s, 58), bar_column());
      expect_mark_at(s, 9, 59);
      EXPECT_EQ(measure_fill, 0);
    }
  }
}

TEST(NoteEntry, QuarterNotesInFourFourSpaceAsTheStaveWants) {
  Session s(text_profile, [] {
    new_song(4, 9);
    select_value(VALUE_QUARTER);
    for (int i = 0; i < 9; ++i) plus();
  });
  for (int c : {6, 8, 10, 12, 15, 17, 19, 21, 24}) EXPECT_EQ(s.char_at(9, c), 0x02) << "column " << c;
  for (int c : {7, 9, 11, 13, 16, 18, 20, 22, 25}) EXPECT_EQ(column(s, c), empty_column()) << "column " << c;
  EXPECT_EQ(column(s, 14), bar_column());
  EXPECT_EQ(column(s, 23), bar_column());
  expect_mark_at(s, 9, 26);
  EXPECT_EQ(s.tones().size(), 9u);
}

TEST(NoteEntry, ScrollsAtTheRightEnd) {
  // From column 70 on, each entry scrolls the notes one column left and the
  // mark stays at 72.
  for (int notes : {1, 2}) {
    SCOPED_TRACE(notes);
    Session s(text_profile, [notes] {
      new_song(4, 9, 70);
      select_value(VALUE_QUARTER);
      for (int i = 0; i < notes; ++i) plus();
    });
    if (notes == 1) {
      EXPECT_EQ(s.char_at(9, 69), 0x02);
    } else {
      EXPECT_EQ(s.char_at(9, 68), 0x02);
      EXPECT_EQ(s.char_at(9, 71), 0x02);
    }
    EXPECT_EQ(column(s, 73), empty_column());
    EXPECT_EQ(column(s, 74), empty_column());
    EXPECT_EQ(s.char_at(9, 75), 0xB4);
    expect_mark_at(s, 9, 72);
    EXPECT_EQ(s.tones().size(), static_cast<size_t>(notes));
  }
}

// Near the right end an entry's glyph never lands right of the mark's
// column, so the advance that follows cannot put the mark on it.
struct RightEndCase {
  const char* name;
  int16_t col;      // the mark's column before the entry
  bool dot_before;  // a dot drawn left of the mark, as F2 leaves it
  bool sharp;
  int before_col;   // where the dot or sharp stands afterwards
  int note_col;
};

const RightEndCase right_end_cases[] = {
    {"sharp while scrolling", 72, false, true, 70, 71},
    {"sharp one column further", 73, false, true, 70, 71},
    {"sharp at the last column", 74, false, true, 70, 71},
    {"dot while scrolling", 73, true, false, 70, 71},
    {"dotted sharp", 73, true, true, 69, 71},
    {"sharp before the scroll starts", 70, false, true, 69, 70},
};

TEST(NoteEntry, AccidentalsAndDotsAtTheRightEndStayBesideTheirNote) {
  for (const RightEndCase& c : right_end_cases) {
    SCOPED_TRACE(c.name);
    Session s(text_profile, [&c] {
      new_song(4, 9, static_cast<int16_t>(c.dot_before ? c.col - 1 : c.col));
      select_value(VALUE_QUARTER);
      if (c.dot_before) {
        sel_dotted = 1;
        con_putc(0xFA);
        ++cursor_col;
        stave_move_cursor(cursor_row, cursor_col);
      }
      sel_sharp = c.sharp;
      plus();
    });
    EXPECT_EQ(s.char_at(9, c.note_col), 0x02);
    if (c.dot_before && c.sharp) {
      EXPECT_EQ(s.char_at(9, c.before_col), 0xFA);
      EXPECT_EQ(s.char_at(9, c.before_col + 1), '#');
    } else {
      EXPECT_EQ(s.char_at(9, c.before_col), c.sharp ? '#' : 0xFA);
    }
    EXPECT_EQ(s.char_at(9, 75), 0xB4);
    expect_mark_at(s, 9, 72);
    EXPECT_EQ(under_cursor, LINE);
  }
}

TEST(NoteEntry, NoteBesideTheRightEndSurvivesTheNextEntry) {
  Session s(text_profile, [] {
    new_song(4, 9, 72);
    select_value(VALUE_QUARTER);
    sel_sharp = 1;
    plus();
    select_value(VALUE_EIGHTH);
    plus();
  });
  EXPECT_EQ(s.char_at(9, 69), '#');
  EXPECT_EQ(s.char_at(9, 70), 0x02);
  EXPECT_EQ(s.char_at(9, 71), 'e');
  expect_mark_at(s, 9, 72);
}

TEST(NoteEntry, IndicatorAfterAnEntry) {
  Session s(text_profile, [] {
    new_song(4, 9);
    select_value(VALUE_QUARTER);
    for (int r = 0; r <= 2; ++r) {
      con_goto(static_cast<int16_t>(r), 0);
      con_puts("X dotted  X");
    }
    sel_dotted = 1;
    plus();
  });
  EXPECT_EQ(s.text_at(0, 0, 11), "X dotted  X");
  EXPECT_EQ(s.text_at(1, 0, 11), "X          ");
  EXPECT_EQ(s.text_at(2, 0, 11), "X          ");
}

// The test note: the cursor row's pitch with the accidentals and key
// signature, for an eighth of a whole note; nothing stored or drawn.
TEST(NoteEntry, TestNoteSoundsWithoutChangingTheSongOrStave) {
  struct HearCase {
    const char* name;
    char key, modifier;
    uint16_t hz;
  };
  const HearCase cases[] = {
      {"sharp on row 10", 0, '#', 466},
      {"plain", 0, 0, 440},
      {"key flat", 'F', 0, 415},
      {"natural against the key", 'F', 'n', 440},
  };
  for (const HearCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenImage before{};
    Session s(text_profile, [&] {
      new_song(4, 10, 20);
      if (c.key == 'F') key_mark(key_flat, 10);
      select_value(VALUE_HALF);
      sel_rest = 1;
      sel_dotted = 1;
      sel_sharp = c.modifier == '#';
      sel_natural = c.modifier == 'n';
      for (int r = 1; r <= 2; ++r) {
        con_goto(static_cast<int16_t>(r), 0);
        con_puts("X modifier X");
      }
      con_goto(cursor_row, cursor_col);
      con_save_screen(before);
      note_hear();
    });
    EXPECT_EQ(s.tones(), (std::vector<Tone>{{c.hz, 30}}));
    EXPECT_EQ(sel_sharp + sel_flat + sel_natural + sel_rest + sel_dotted, 0);
    EXPECT_EQ(song_count, 0);
    EXPECT_EQ(song_pitch[0], 0);
    EXPECT_EQ(measure_fill, 0);
    EXPECT_EQ(s.text_at(1, 0, 12), "           X");
    EXPECT_EQ(s.text_at(2, 0, 12), "           X");
    ScreenImage after{};
    con_save_screen(after);
    for (int i = 0; i < SCREEN_IMAGE_BYTES; ++i) {
      const int row = i / (SCREEN_COLS * 2);
      if (row == 1 || row == 2) continue;  // the indicator's modifier lines
      ASSERT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << "byte " << i;
    }
    expect_mark_at(s, 10, 20);
  }
}

// The graphics build: a second glyph above the note, and the indicator's
// other arrangement (the duration's name on row 1, its glyphs at column 9).
void graphics_indicator() {
  for (int r = 0; r <= 2; ++r) {
    con_goto(static_cast<int16_t>(r), 0);
    con_puts("X word  XGX");
  }
}

TEST(NoteEntryGraphics, UpperGlyphStandsOneRowAbove) {
  struct UpperCase {
    NoteValue value;
    int16_t row, col;
  };
  for (UpperCase c : {UpperCase{VALUE_QUARTER, 11, 6}, UpperCase{VALUE_EIGHTH, 9, 6}, UpperCase{VALUE_WHOLE, 11, 6},
                      UpperCase{VALUE_32ND, 2, 11}, UpperCase{VALUE_HALF, 17, 6}}) {
    SCOPED_TRACE(std::to_string(c.value) + " on row " + std::to_string(c.row));
    Session s(graphics_profile, [c] {
      new_song(8, c.row, c.col);  // a measure longer than any one note: no bar line
      select_value(c.value);
      plus();
    });
    std::string expected = column_with({{c.row, graphics_glyphs.note[c.value]}});
    if (graphics_glyphs.upper[c.value] != 0) {
      expected[static_cast<size_t>(c.row - 2)] = static_cast<char>(graphics_glyphs.upper[c.value]);
    }
    EXPECT_EQ(column(s, c.col), expected);
    EXPECT_EQ(column(s, c.col + 1), empty_column());
    expect_mark_at(s, c.row, c.col + 2);
  }
}

TEST(NoteEntryGraphics, IndicatorBlankingAfterNoteRestAndTestNote) {
  struct BlankCase {
    const char* name;
    bool rest, hear;
    const char* rows[3];
  };
  const BlankCase cases[] = {
      {"note", false, false, {"         GX", "X word  XGX", "           "}},
      {"rest", true, false, {"           ", "           ", "           "}},
      {"test note", false, true, {"         GX", "X word  XGX", "           "}},
  };
  for (const BlankCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(graphics_profile, [&c] {
      new_song(4, 9);
      select_value(VALUE_HALF);
      if (c.rest) select_rest();
      graphics_indicator();
      con_goto(cursor_row, cursor_col);
      if (c.hear) {
        note_hear();
      } else {
        plus();
      }
    });
    for (int r = 0; r <= 2; ++r) EXPECT_EQ(s.text_at(r, 0, 11), c.rows[r]) << "row " << r;
    if (c.rest) {
      EXPECT_EQ(s.char_at(9, 6), graphics_glyphs.rest[VALUE_HALF]);
      EXPECT_EQ(s.char_at(8, 6), ' ');
    }
  }
}

}  // namespace

// The same entries typed at the editor: treble clef, 4/4 at tempo 5.
namespace through_editor {

constexpr const char* SETUP_TEMPO_5 = "t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter>";

struct TypedCase {
  const BuildProfile* profile;
  const char* keys;
  std::vector<Tone> tones;
  int row;
  std::vector<std::pair<int, uint8_t>> cells;  // (column, character) on the row
  int mark_col;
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
    Session s(*c.profile, [] {
      song_setup();
      editor_run();
    });
    s.keys(SETUP_TEMPO_5);
    s.keys(c.keys);
    EXPECT_EQ(s.tones(), c.tones);
    for (auto [col, ch] : c.cells) EXPECT_EQ(s.char_at(c.row, col), ch) << "column " << col;
    expect_mark_at(s, c.row, c.mark_col);
    for (int r = 0; r <= 2; ++r) EXPECT_EQ(s.text_at(r, 0, 11), c.indicator[r]) << "indicator row " << r;
  }
}

}  // namespace through_editor
