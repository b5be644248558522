// SPDX-License-Identifier: MIT
// The editor's command keys: bar lines, dividers, clearing, the questions
// asked again, playing, help, the block keys, starting over and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/stave.hpp"
#include "tests/support/stave_columns.hpp"
#include "tests/scenario/editor_support.hpp"

namespace {

using namespace editor_test;

std::string rule_column(int top, int bottom) {
  std::string text = empty_column();
  for (int r = top; r <= bottom; ++r) text[static_cast<size_t>(r - 1)] = static_cast<char>(VBAR);
  return text;
}

TEST(EditorStart, TheFirstMarkLeavesTheFrameWhole) {
  // Without the help line the console cursor still stands beside the time
  // signature, on the frame's left side, when the editor starts.
  for (const BuildProfile* profile : {&text_profile, &compact_profile, &graphics_profile}) {
    SCOPED_TRACE(profile->program_name);
    Session s(*profile);
    s.keys("1 t<Enter><Enter>4<Enter>4<Enter>5<Enter>");
    const std::string left_side = "\xDA\xB3\xC3\xB3\xC3\xB3\xC3\xB3\xC0";
    std::string seen;
    for (int r = 5; r <= 13; ++r) seen.push_back(static_cast<char>(s.char_at(r, 5)));
    EXPECT_EQ(seen, left_side);
    EXPECT_EQ(s.char_at(13, 6), 0xB0);
    s.keys("<Up>");
    EXPECT_EQ(s.char_at(13, 6), 0xC4);
  }
}

TEST(EditorBarLines, MPutsABarLineInTheCursorColumnAndStepsPastIt) {
  Editor e;
  measure_fill = 100;
  e.keys("<Up> m");
  EXPECT_EQ(column(e.s, 6), rule_column(6, 12));  // lines 5 and 13 run through it
  e.expect_mark(12, 7);
  EXPECT_EQ(measure_fill, 0);
}

// A key mark, a divider and a dot, then bar lines forced with M until the
// cursor reaches the scrolling columns.
TEST(EditorBarLines, ForcedBarLinesWalkToColumnSeventyTwoThenTheStaveScrolls) {
  Editor e;
  e.keys("s | <F2>");  // '#' at 6, divider at 7 (first_col 8), dot at 8
  ASSERT_EQ(first_col, 8);
  e.keys(repeat("M", 61));
  e.expect_mark(13, 70);
  for (int c = 9; c <= 69; ++c) EXPECT_EQ(column(e.s, c), rule_column(6, 12)) << "column " << c;
  const std::string left_of_first_col = column(e.s, 6) + column(e.s, 7);

  e.keys("s");  // a mark at 70 puts the cursor at 71
  e.keys("M");  // bar line at 71, the mark directly right of it: nothing scrolls yet
  EXPECT_EQ(e.s.char_at(13, 70), '#');
  EXPECT_EQ(column(e.s, 71), rule_column(6, 12));
  e.expect_mark(13, 72);
  EXPECT_EQ(e.s.char_at(13, 8), 0xFA);  // the dot still at first_col

  e.keys("M");  // bar line at 72: the stave moves one column, the mark stays
  EXPECT_EQ(column(e.s, 6) + column(e.s, 7), left_of_first_col);  // left of first_col nothing moved
  EXPECT_EQ(e.s.char_at(13, 6), '#');
  for (int c = 8; c <= 68; ++c) EXPECT_EQ(column(e.s, c), rule_column(6, 12)) << "column " << c;
  EXPECT_EQ(e.s.char_at(13, 69), '#');  // the key mark from 70
  EXPECT_EQ(column(e.s, 70), rule_column(6, 12));  // the bar line from 71
  EXPECT_EQ(column(e.s, 71), rule_column(6, 12));  // the new one
  e.expect_mark(13, 72);
  EXPECT_EQ(column(e.s, 73), empty_column());
  EXPECT_EQ(column(e.s, 74), empty_column());
  std::string right_end;
  for (int r = 5; r <= 13; ++r) right_end.push_back(static_cast<char>(e.s.char_at(r, 75)));
  EXPECT_EQ(right_end, "\xBF\xB3\xB4\xB3\xB4\xB3\xB4\xB3\xD9");
  EXPECT_EQ(e.s.text_at(1, 0, 11), " dotted    ");  // row 1 of columns 0-10 untouched
  EXPECT_EQ(measure_fill, 0);

  e.keys("M");  // again one column
  e.expect_mark(13, 72);
  EXPECT_EQ(column(e.s, 71), rule_column(6, 12));
  EXPECT_EQ(column(e.s, 69), rule_column(6, 12));
  EXPECT_EQ(e.s.char_at(13, 68), '#');
}

TEST(EditorDivider, BarOrBackslashDrawsADividerThatLeftCannotCross) {
  for (const char* key : {"|", "\\"}) {
    SCOPED_TRACE(key);
    Editor e(text_profile, song_of(3, 20));
    e.keys(repeat("<C-Right>", 14));
    e.keys("<Up> <Up>");
    e.keys(key);
    EXPECT_EQ(column(e.s, 20), rule_column(5, 13));  // the divider covers all five lines
    EXPECT_EQ(first_col, 21);
    e.expect_mark(11, 21);
    EXPECT_EQ(song_count, 3);
    e.keys("<Left> <C-Left>");
    e.expect_mark(11, 21);
    EXPECT_EQ(song_count, 3);
  }
}

// Ways of entering notes, each typed again and again after a divider.
struct EntryPattern {
  const char* name;
  const char* keys;        // one entry, ending with +
  uint8_t note;            // the note's glyph
  std::string before_note; // what stands left of the note, nearest last
};

const EntryPattern entry_patterns[] = {
    {"quarters, a bar line every four", "<F5> +", 0x02, ""},
    {"whole notes, a bar line after each", "<F1> +", 'O', ""},
    {"quarters with a sharp", "<F5> <F4> +", 0x02, "#"},
    {"dotted whole notes with a sharp", "<F1> <F2> <F4> +", 'O', "\xFA#"},
    {"dotted eighths", "<F7> <F2> +", 'e', "\xFA"},
};

// Rows the entries take in turn, so that each new note can be told from the
// ones before it. They are the rows where a bar line is a vertical rule: on
// the others the mark may come to rest on a bar line after the stave moves
// on, and the next entry takes its place.
constexpr int ENTRY_ROWS[] = {12, 11, 10, 9, 8, 7, 6};
constexpr int ENTRY_ROW_COUNT = static_cast<int>(std::size(ENTRY_ROWS));
// How far left of the mark the note just entered can stand: its spacing
// column, a bar line and the columns the stave moves on by after one.
constexpr int ENTRY_REACH = 6;

// Notes entered after a divider typed at column d (reached over key marks):
// the first thing that goes wrong, or nothing. Entering notes must never put
// the mark left of the note area, draw over the divider, write right of the
// frame or leave the mark where the next entry would erase something, and
// must leave the note just entered, with its dot and accidental, in sight.
std::string fault_after_divider(int d, const EntryPattern& p) {
  Editor e;
  e.keys(repeat("N", d - 6).c_str());
  e.keys("|");
  if (first_col != d + 1) return "no divider";
  const auto beyond_frame = [&e] {
    std::string cells;
    for (int r = 1; r <= 17; ++r) cells += e.s.text_at(r, 76, 4);
    return cells;
  };
  const std::string beyond = beyond_frame();
  for (int i = 0; i < 40; ++i) {
    const int row = ENTRY_ROWS[i % ENTRY_ROW_COUNT];
    const int from = mark_row;
    for (int k = from; k < row; ++k) e.keys("<Down>");
    for (int k = from; k > row; --k) e.keys("<Up>");
    e.keys(p.keys);
    const std::string at = "entry " + std::to_string(i) + ", mark at " + std::to_string(mark_col) + ": ";
    if (mark_col < first_col) return at + "the mark is left of the note area";
    if (e.s.char_at(mark_row, mark_col) != MARK) return at + "no mark at the cursor";
    for (int r = 5; r <= 13; ++r) {
      if (e.s.char_at(r, d) != VBAR) return at + "the divider is drawn over";
    }
    if (beyond_frame() != beyond) return at + "something is written right of the frame";
    for (int r = 2; r <= 17; ++r) {
      if (r != mark_row && e.s.char_at(r, mark_col) != stave_template[r]) {
        return at + "the mark's column holds something on row " + std::to_string(r);
      }
    }
    if (under_mark != stave_template[mark_row]) return at + "the mark covers something";
    int note_col = -1;
    for (int c = mark_col - 1; c >= std::max<int>(first_col, mark_col - ENTRY_REACH) && note_col < 0; --c) {
      if (e.s.char_at(row, c) == p.note) note_col = c;
    }
    if (note_col < 0) return at + "the note just entered is not in sight";
    const int n = static_cast<int>(p.before_note.size());
    if (note_col - n < first_col || e.s.text_at(row, note_col - n, n) != p.before_note) {
      return at + "the note's dot or accidental is not in sight";
    }
  }
  return "";
}

// A divider is drawn only where it leaves the note area room for a whole
// entry before the stave scrolls: at column 64 or left of it.
constexpr int LAST_DIVIDER_COL = 64;

TEST(EditorDivider, NotesAfterADividerKeepToTheNoteArea) {
  for (int d = 6; d <= LAST_DIVIDER_COL; ++d) {
    for (const EntryPattern& p : entry_patterns) {
      EXPECT_EQ(fault_after_divider(d, p), "") << "divider typed at column " << d << ", " << p.name;
    }
  }
}

TEST(EditorDivider, NoDividerWhereItLeavesNoRoomForANote) {
  for (const char* key : {"|", "\\"}) {
    for (int d = LAST_DIVIDER_COL + 1; d <= STAVE_LAST_COL; ++d) {
      SCOPED_TRACE(std::string(key) + " at column " + std::to_string(d));
      Editor e;
      e.keys(repeat("N", d - 6).c_str());
      ASSERT_EQ(mark_col, d);
      const Screen25 before = screen_of(e.s);
      e.keys(key);
      expect_screen(e.s, before);
      EXPECT_EQ(first_col, 6);
      e.expect_mark(13, d);
    }
  }
}

// A divider typed far right, then notes: the keys that showed a divider at
// column 72 with the note area beyond it, the notes drawn over it and the
// mark left of the note area.
TEST(EditorDivider, FarRightTheDividerKeyDoesNothingAndNotesGoOnAsBefore) {
  Session s(text_profile);
  s.keys("1 <Enter> <Enter> <Enter> <Enter> 9 <Enter>");
  s.keys(repeat("N", 66).c_str());
  EXPECT_EQ(mark_col, 72);
  const Screen25 before = screen_of(s);
  s.keys("|");
  expect_screen(s, before);
  EXPECT_EQ(first_col, 6);
  s.keys("<F5> + + <Up>");
  EXPECT_EQ(song_count, 2);
  // The notes stand at 68 and 70 (each entry at the mark's column, then the
  // stave moves on two), the key marks before them, and nothing right of 74.
  EXPECT_EQ(s.char_at(13, 68), 0x02);
  EXPECT_EQ(s.char_at(13, 69), LINE);
  EXPECT_EQ(s.char_at(13, 70), 0x02);
  EXPECT_EQ(s.char_at(13, 71), LINE);
  EXPECT_EQ(s.char_at(13, 67), 0xFC);
  EXPECT_EQ(s.char_at(12, 72), MARK);
  EXPECT_EQ(s.char_at(13, 72), LINE);
  for (int r = 1; r <= 17; ++r) {
    EXPECT_EQ(s.text_at(r, 75, 5), before[static_cast<size_t>(r)].substr(75)) << "row " << r;
  }
}

TEST(EditorClear, CKeepsTheSongAndWhatLiesLeftOfFirstCol) {
  Editor e(text_profile, song_of(4, 20));
  e.keys("s | <C-Right> <C-Right> m <PgUp> f");
  const std::string kept = column(e.s, 6) + column(e.s, 7);
  e.keys("c");
  e.expect_mark(13, 8);
  EXPECT_EQ(column(e.s, 6) + column(e.s, 7), kept);
  for (int c = 9; c <= 74; ++c) EXPECT_EQ(column(e.s, c), empty_column()) << "column " << c;
  EXPECT_EQ(song_count, 4);
  EXPECT_EQ(key_flat[5], 1);
}

TEST(EditorQuestions, OAsksTheOctaveThenClearsItsRowsAndRedrawsTheMark) {
  Editor e;
  e.keys("<PgUp> s o");
  EXPECT_EQ(e.s.text_at(19, 5, 32), "Adjust octave up or down (U/D)? ");
  e.s.type_line("u");
  EXPECT_EQ(octave_factor, 2.0f);
  EXPECT_EQ(e.s.row_text(19), "");
  EXPECT_EQ(e.s.row_text(20), "");
  e.expect_mark(5, 7);
  EXPECT_EQ(e.s.char_at(5, 6), '#');
  e.keys("O");
  e.s.type_line("");
  EXPECT_EQ(octave_factor, 1.0f);
}

TEST(EditorQuestions, TAsksTheTimeSignatureAgainAndKeepsTheMeasureFill) {
  for (const BuildProfile* profile : {&text_profile, &compact_profile}) {
    SCOPED_TRACE(profile->program_name);
    Editor e(*profile);
    e.keys("<F5> <Down> t");
    measure_fill = 52;
    EXPECT_EQ(e.s.text_at(20, 5, 28), "How many beats per measure? ");
    e.keys("3 <Enter> 4 <Enter> 5 <Enter>");
    EXPECT_EQ(measure_ticks, 180);
    EXPECT_EQ(whole_ticks, 240);
    EXPECT_EQ(note_ticks, 52);  // only a duration key changes it now
    EXPECT_EQ(measure_fill, 52);
    EXPECT_EQ(e.s.char_at(8, 3), '3');
    for (int r = 18; r <= 22; ++r) EXPECT_EQ(e.s.row_text(r), "") << "row " << r;
    EXPECT_EQ(e.s.row_text(23), profile->has_help ? std::string(33, ' ') + "Hit ? for help" : "");
    e.expect_mark(14, 6);
  }
}

// Every question of the editor, answered with a line longer than what is
// left of its row: the answer runs on into the rows below, and is gone with
// the question, whatever row it reached.
TEST(EditorQuestions, ALongAnswerLeavesNothingOnThePromptRows) {
  const std::string long_line(134, '7');
  struct Case {
    const char* key;
    int answers;
  };
  const Case cases[] = {{"o", 1}, {"t", 3}, {"p", 1}, {"b", 1}, {"e", 1}, {"<Ins>", 1}, {"<Del>", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Editor e(text_profile, song_of(3));
    const Screen25 before = screen_of(e.s);
    e.keys(c.key);
    for (int i = 0; i < c.answers; ++i) e.type_line(long_line);
    for (int r = 18; r <= 24; ++r) EXPECT_EQ(e.s.text_at(r, 0, 80), before[static_cast<size_t>(r)]) << "row " << r;
    e.expect_mark(13, 6);
  }
}

TEST(EditorPlay, DPlaysTheDefinedBlockAndAnyOtherAnswerTheSong) {
  const std::vector<Tone> song{{262, 10}, {330, 20}, {392, 30}};
  struct Case {
    const char* answer;
    bool block;
  };
  for (Case c : {Case{"d", true}, Case{"D", true}, Case{"s", false}, Case{"S", false}, Case{"", false},
                 Case{"x", false}, Case{" d", false}}) {
    SCOPED_TRACE(std::string("'") + c.answer + "'");
    Editor e(text_profile, [&song] {
      for (size_t i = 0; i < song.size(); ++i) {
        song_pitch[i] = song[i].freq_hz;
        song_duration[i] = song[i].ticks;
      }
      song_count = 3;
      block_start = 1;
      block_end = 1;
    });
    e.keys("<Up> p");
    EXPECT_EQ(e.s.text_at(20, 5, 38), "Do you want to hear the defined block,");
    EXPECT_EQ(e.s.text_at(21, 5, 34), "or the entire song so far? (D/S): ");
    e.s.type_line(c.answer);
    EXPECT_EQ(e.s.tones(), (c.block ? std::vector<Tone>{{330, 20}} : song));
    EXPECT_EQ(e.s.row_text(20), "");
    EXPECT_EQ(e.s.row_text(21), "");
    e.expect_mark(12, 6);
  }
}

TEST(EditorPlay, CtrlZAtThePlayQuestionPlaysTheSong) {
  Editor e(text_profile, song_of(2));
  e.keys("p <C-z>");
  EXPECT_EQ(e.s.tones(), (std::vector<Tone>{{440, 52}, {440, 52}}));
}

TEST(EditorQuit, EscStartsOverAndOneQReturnsToTheMainMenu) {
  Session s(text_profile);
  s.keys("1");
  s.keys(SETUP);
  s.keys("<F5> s <Esc>");
  EXPECT_EQ(s.text_at(18, 5, 27), "Bass or treble clef (B/T)? ");
  EXPECT_EQ(s.char_at(13, 6), LINE);  // a new, empty stave
  s.keys("b <Enter> <Enter> 3 <Enter> 4 <Enter> 5 <Enter>");
  EXPECT_EQ(s.char_at(13, 6), MARK);
  EXPECT_EQ(s.text_at(6, 1, 1), "B");
  s.keys("<Esc>");
  s.keys(SETUP);
  song_pitch[0] = 523;  // the song the main menu plays when the editor ends
  song_duration[0] = 40;
  song_count = 1;
  s.keys("q");
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_at(10, 30, 18), "[1]  Create a song");
  EXPECT_EQ(s.tones(), (std::vector<Tone>{{523, 40}}));
  s.keys("5");
  EXPECT_TRUE(s.finished());
  EXPECT_EQ(s.exit_code(), 0);
}

TEST(EditorQuit, QInEitherCaseEndsTheEditor) {
  for (const char* key : {"q", "Q"}) {
    Editor e;
    e.keys(key);
    EXPECT_TRUE(e.s.finished()) << key;
  }
}

TEST(EditorHelp, QuestionMarkAndSlashShowTheSummaryInTheTextBuildOnly) {
  for (const char* key : {"?", "/"}) {
    SCOPED_TRACE(key);
    Session s(text_profile);  // the whole program: the main menu keeps the summary's images
    s.keys("1");
    s.keys(SETUP);
    s.keys("<F5> <PgUp>");
    const Screen25 before = screen_of(s);
    s.keys(key);
    EXPECT_EQ(s.text_at(0, 35, 9), "*Set Key*");
    s.keys("q");  // closes the summary and is not acted on
    EXPECT_EQ(s.text_at(0, 35, 9), std::string(9, ' '));
    expect_screen(s, before);
    EXPECT_EQ(s.char_at(5, 6), MARK);
    EXPECT_EQ(s.cursor_row(), 5);
    EXPECT_EQ(s.cursor_col(), 6);
  }
  for (const BuildProfile* profile : {&compact_profile, &graphics_profile}) {
    SCOPED_TRACE(profile->program_name);
    Editor e(*profile);
    e.keys("? /");
    expect_screen(e.s, e.fresh);
    e.expect_mark(13, 6);
  }
}

TEST(EditorBlock, BlockKeysAskTheirQuestionsAndGiveTheMarkBack) {
  struct Case {
    const char* key;
    const char* question;
  };
  for (Case c : {Case{"b", "Enter start count for defined block,"}, Case{"B", "Enter start count for defined block,"},
                 Case{"e", "Enter end count for defined block,"}, Case{"E", "Enter end count for defined block,"},
                 Case{"<Ins>", "Enter count after which to insert defined block,"},
                 Case{"<Del>", "Do you wish to delete the defined block? (Y/N): "}}) {
    SCOPED_TRACE(c.key);
    Editor e(text_profile, song_of(5));
    e.keys("<Up> <Up>");
    e.keys(c.key);
    EXPECT_EQ(e.s.text_at(20, 5, static_cast<int>(std::string(c.question).size())), c.question);
    e.s.type_line("");
    EXPECT_EQ(e.s.row_text(20), "");
    e.expect_mark(11, 6);
  }
}

TEST(EditorEntry, PlusEntersTheNoteAndSpaceSoundsATestNote) {
  Editor e;
  e.keys("<Up> <Up> <F5> +");  // G on the second line, a quarter of 52 ticks
  ASSERT_EQ(e.s.tones().size(), 1u);
  EXPECT_EQ(e.s.tones()[0], (Tone{392, 52}));
  EXPECT_EQ(song_count, 1);
  EXPECT_EQ(e.s.char_at(11, 6), 0x02);
  e.expect_mark(11, 8);
  e.keys("<Space>");
  ASSERT_EQ(e.s.tones().size(), 2u);
  EXPECT_EQ(e.s.tones()[1], (Tone{392, 26}));  // an eighth of the whole note
  EXPECT_EQ(song_count, 1);
  e.expect_mark(11, 8);
}

}  // namespace
