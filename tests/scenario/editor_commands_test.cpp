// The editor's command keys: bar lines, dividers, clearing, the questions
// asked again, playing, help, the block keys, starting over and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stave/stave.hpp"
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
TEST(EditorBarLines, ForcedBarLinesWalkToColumnSeventyThenTheStaveScrolls) {
  Editor e;
  e.keys("s | <F2>");  // '#' at 6, divider at 7 (first_col 8), dot at 8
  ASSERT_EQ(first_col, 8);
  e.keys(repeat("M", 61));
  e.expect_mark(13, 70);
  for (int c = 9; c <= 69; ++c) EXPECT_EQ(column(e.s, c), rule_column(6, 12)) << "column " << c;
  const std::string left_of_first_col = column(e.s, 6) + column(e.s, 7);

  e.keys("s");  // a mark at 70 puts the cursor at 71, past the last stepping column
  e.keys("M");  // bar line at 71, then the stave moves two columns
  EXPECT_EQ(column(e.s, 6) + column(e.s, 7), left_of_first_col);  // left of first_col nothing moved
  EXPECT_EQ(e.s.char_at(13, 6), '#');
  for (int c = 8; c <= 67; ++c) EXPECT_EQ(column(e.s, c), rule_column(6, 12)) << "column " << c;
  EXPECT_EQ(e.s.char_at(13, 68), '#');  // the key mark from 70
  EXPECT_EQ(column(e.s, 69), rule_column(6, 12));  // the new bar line from 71
  EXPECT_EQ(column(e.s, 70), empty_column());
  EXPECT_EQ(column(e.s, 71), empty_column());
  e.expect_mark(13, 72);
  EXPECT_EQ(column(e.s, 74), empty_column());
  std::string right_end;
  for (int r = 5; r <= 13; ++r) right_end.push_back(static_cast<char>(e.s.char_at(r, 75)));
  EXPECT_EQ(right_end, "\xBF\xB3\xB4\xB3\xB4\xB3\xB4\xB3\xD9");
  EXPECT_EQ(e.s.text_at(1, 0, 11), " dotted    ");  // row 1 of columns 0-10 untouched
  EXPECT_EQ(measure_fill, 0);

  e.keys("M");  // from the keep column: bar line at 72, and again two columns
  e.expect_mark(13, 72);
  EXPECT_EQ(column(e.s, 70), rule_column(6, 12));
  EXPECT_EQ(column(e.s, 67), rule_column(6, 12));
  EXPECT_EQ(e.s.char_at(13, 66), '#');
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
