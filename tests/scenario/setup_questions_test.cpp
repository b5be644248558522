// SPDX-License-Identifier: MIT
// The set-up questions of a new song, answered at the keyboard: where they
// are asked, how answers are replaced, and what they draw beside the stave.
// A song is set up when the editor starts and again after Esc; the editor's
// O and T keys ask two of the questions again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/sound.hpp"
#include "tests/scenario/editor_support.hpp"

namespace {

using namespace editor_test;

constexpr const char* UNANSWERED = "";  // the editor starts at the first question

// Answers one question a line each; "<C-z>" is Ctrl-Z alone, ending the input.
void answer(Editor& e, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line == "<C-z>") {
      e.keys("<C-z>");
    } else {
      e.type_line(line);
    }
  }
}

TEST(SetupQuestions, AskedInOrderAtTheirPlacesThenBlanked) {
  Editor e(text_profile, {}, UNANSWERED);
  EXPECT_EQ(e.s.text_at(18, 5, 27), "Bass or treble clef (B/T)? ");
  EXPECT_EQ(e.s.char_at(5, 5), 0xDA);  // the stave is drawn before the first question
  e.type_line("t");
  EXPECT_EQ(e.s.text_at(19, 5, 32), "Adjust octave up or down (U/D)? ");
  EXPECT_EQ(e.s.text_at(18, 5, 28), "Bass or treble clef (B/T)? t");  // earlier prompts stay
  e.type_line("x");
  EXPECT_EQ(e.s.text_at(20, 5, 28), "How many beats per measure? ");
  e.type_line("4");
  EXPECT_EQ(e.s.text_at(21, 5, 31), "How many beats per whole note? ");
  e.type_line("4");
  EXPECT_EQ(e.s.text_at(22, 5, 19), "Enter tempo (0-9): ");
  e.type_line("5");
  e.expect_mark(13, 6);  // the editor has begun
  for (int r = 18; r <= 22; ++r) EXPECT_EQ(e.s.row_text(r), "") << "row " << r;
  EXPECT_EQ(e.s.text_at(23, 33, 14), "Hit ? for help");
}

// An answer longer than what is left of its row runs on into the rows below
// (the longest, 134 characters, from the tempo question into row 23): once
// read it is taken off the screen, so that neither the next question nor the
// editor finds it there.
TEST(SetupQuestions, AnAnswerLongerThanItsRowLeavesNothingBehind) {
  const std::string long_digits(134, '1');
  const std::string long_letters = "t" + std::string(133, 'x');
  const char* questions[] = {"Bass or treble clef (B/T)?", "Adjust octave up or down (U/D)?",
                             "How many beats per measure?", "How many beats per whole note?", "Enter tempo (0-9):"};
  const std::vector<std::vector<std::string>> setups = {
      {long_letters, "", "4", "4", "5"},  // the clef, into the octave question's row
      {"t", long_letters, "4", "4", "5"},
      {"t", "", long_digits, "4", "5"},
      {"t", "", "4", long_digits, "5"},
      {"t", "", "4", "4", long_digits},  // into row 23, over the help line's place
  };
  for (size_t i = 0; i < setups.size(); ++i) {
    SCOPED_TRACE("long answer to question " + std::to_string(i + 1));
    Editor e(text_profile, {}, UNANSWERED);
    for (size_t q = 0; q < setups[i].size(); ++q) {
      e.type_line(setups[i][q]);
      // The next question stands alone on its row, the long answer gone.
      if (q == i && q + 1 < setups[i].size()) {
        EXPECT_EQ(e.s.row_text(static_cast<int>(19 + q)), std::string("     ") + questions[q + 1]);
        EXPECT_EQ(e.s.row_text(static_cast<int>(18 + q)), std::string("     ") + questions[q]);
      }
    }
    e.expect_mark(13, 6);
    for (int r = 18; r <= 22; ++r) EXPECT_EQ(e.s.row_text(r), "") << "row " << r;
    EXPECT_EQ(e.s.row_text(23), std::string(33, ' ') + "Hit ? for help");
    EXPECT_EQ(e.s.row_text(24), "");
  }
}

TEST(SetupQuestions, HelpLineOnlyInTheBuildWithHelp) {
  struct Case {
    const BuildProfile* profile;
    bool help;
  };
  for (Case c : {Case{&text_profile, true}, Case{&compact_profile, false}, Case{&graphics_profile, false}}) {
    SCOPED_TRACE(c.profile->program_name);
    Editor e(*c.profile, {}, UNANSWERED);
    answer(e, {"t", "", "3", "4", "5"});
    EXPECT_EQ(e.s.row_text(23), c.help ? std::string(33, ' ') + "Hit ? for help" : "");
  }
}

TEST(SetupQuestions, ClefAnswers) {
  struct Case {
    const char* line;
    bool bass;
  };
  for (Case c : {Case{"b", true}, Case{"B", true}, Case{"bass", true}, Case{" b", false}, Case{"t", false},
                 Case{"x", false}, Case{"", false}, Case{"<C-z>", false}}) {
    SCOPED_TRACE(c.line);
    // A first song in the bass clef, then Esc: the next song's clef question.
    Editor e(text_profile, {}, "b <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter> <Esc>");
    answer(e, {c.line});
    EXPECT_EQ(e.s.text_at(19, 5, 32), "Adjust octave up or down (U/D)? ");
    EXPECT_EQ(bass_clef, c.bass ? 1 : 0);
    EXPECT_EQ(e.s.text_at(6, 1, 1) + e.s.text_at(8, 1, 1) + e.s.text_at(10, 1, 1) + e.s.text_at(12, 1, 1),
              c.bass ? "BASS" : "    ");
    for (int r : {5, 7, 9, 11, 13}) EXPECT_EQ(e.s.char_at(r, 1), ' ');
  }
}

// The set-up asks first; the editor's O key asks again, each time building on
// the factor as it stands.
TEST(SetupQuestions, OctaveFactorBuildsOnItsValue) {
  struct Step {
    const char* line;
    float factor;
  };
  const Step steps[] = {{"u", 2.0f}, {"Up", 4.0f}, {"d", 2.0f}, {"D", 1.0f}, {"D", 0.5f},
                        {"x", 1.0f}, {"U", 2.0f}, {"", 1.0f},   {"u", 2.0f}, {"<C-z>", 1.0f}};
  Editor e(text_profile, {}, "t <Enter>");
  bool first = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.line);
    if (!first) e.keys("o");
    first = false;
    EXPECT_EQ(e.s.text_at(19, 5, 32), "Adjust octave up or down (U/D)? ");
    answer(e, {step.line});
    EXPECT_EQ(octave_factor, step.factor);
    if (e.s.text_at(20, 5, 9) == "How many ") answer(e, {"4", "4", "5"});  // the rest of the set-up
  }
}

// One answer to one of the three number questions, the others answered with
// 4, 4 and 5 (a beat of 60 ticks).
struct NumberCase {
  int question;  // 0 measure, 1 whole note, 2 tempo
  const char* line;
  int16_t expected;  // beats or tempo after replacement
};

TEST(SetupQuestions, NumberAnswersOutsideTheirRangeAreReplaced) {
  const NumberCase cases[] = {
      {0, "0", 4}, {0, "21", 4}, {0, "-3", 4}, {0, "abc", 4}, {0, "", 4},   {0, "20", 20}, {0, "1", 1},
      {0, "12x", 12}, {1, "0", 4}, {1, "21", 4}, {1, "-3", 4}, {1, "xyz", 4}, {1, "20", 20}, {1, "1", 1},
      {2, "10", 5}, {2, "-1", 5}, {2, "9", 9},  {2, "0", 0},   {2, "", 0},   {2, "x", 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.question) + " '" + c.line + "'");
    Editor e(text_profile, {}, "t <Enter> <Enter>");
    std::vector<std::string> lines{"4", "4", "5"};
    lines[static_cast<size_t>(c.question)] = c.line;
    answer(e, lines);
    e.expect_mark(13, 6);
    const int beat = c.question == 2 ? tempo_table[c.expected] : 60;
    switch (c.question) {
      case 0: EXPECT_EQ(measure_ticks, c.expected * beat); break;
      case 1: EXPECT_EQ(whole_ticks, c.expected * beat); break;
      default: EXPECT_EQ(tempo, c.expected); EXPECT_EQ(whole_ticks, 4 * beat); break;
    }
  }
}

TEST(SetupQuestions, EmptyAnswersAfterAnEarlierSetUpGiveFourBeatsAndKeepTheTempo) {
  Editor e(text_profile, {}, "t <Enter> <Enter> 3 <Enter> 2 <Enter> 7 <Enter> <Esc>");
  answer(e, {"t", "", "", "", ""});
  e.expect_mark(13, 6);
  EXPECT_EQ(tempo, 7);
  EXPECT_EQ(measure_ticks, 4 * 44);  // 132 ticks left from before lie outside 1-20
  EXPECT_EQ(whole_ticks, 4 * 44);
}

TEST(SetupQuestions, TimeSignatureDrawnAndLengthsFormed) {
  Editor e(text_profile, {}, UNANSWERED);
  answer(e, {"t", "", "3", "4", "5"});
  EXPECT_EQ(e.s.text_at(8, 3, 2), "3 ");
  EXPECT_EQ(e.s.char_at(9, 3), LINE);
  EXPECT_EQ(e.s.text_at(10, 3, 2), "4 ");
  EXPECT_EQ(whole_ticks, 240);
  EXPECT_EQ(measure_ticks, 180);
  EXPECT_EQ(note_ticks, 240);  // a fresh program's first selection is the whole note
  EXPECT_EQ(octave_factor, 1.0f);
  EXPECT_EQ(bass_clef, 0);
}

TEST(SetupQuestions, NoteTicksSetOnlyWhileZero) {
  Editor e(text_profile, {}, UNANSWERED);
  answer(e, {"t", "", "4", "4", "5"});
  EXPECT_EQ(note_ticks, 240);
  e.keys("<F7> <Esc>");  // an eighth selected in the first song, then a new song
  EXPECT_EQ(note_ticks, 30);
  answer(e, {"t", "", "4", "4", "0"});
  EXPECT_EQ(whole_ticks, 400);
  EXPECT_EQ(note_ticks, 30);
}

TEST(SetupQuestions, TwoDigitSignatures) {
  Editor e(text_profile, {}, UNANSWERED);
  answer(e, {"t", "", "12", "16", "5"});
  // Twelve shows whole; of sixteen the space written after it leaves the 1.
  EXPECT_EQ(e.s.text_at(8, 3, 2), "12");
  EXPECT_EQ(e.s.text_at(10, 3, 2), "1 ");
  e.keys("t");  // the editor asks for the time signature again
  answer(e, {"3", "8", "5"});
  // Nothing is blanked first: the old 2 stays beside the new 3.
  EXPECT_EQ(e.s.text_at(8, 3, 2), "32");
  EXPECT_EQ(e.s.text_at(10, 3, 2), "8 ");
  EXPECT_EQ(measure_ticks, 180);
  EXPECT_EQ(e.s.text_at(23, 33, 14), "Hit ? for help");
}

TEST(SetupQuestions, NewSongResetsTheSongAndClearsTheScreen) {
  Editor e(text_profile, {}, setup_keys(4, 4, 5));
  // Key sharps on row 13 (and 6 and 20), a divider, two quarters: a song
  // under way with a measure half full.
  e.keys("s | <F5> + +");
  ASSERT_EQ(song_count, 2);
  ASSERT_EQ(key_sharp[20], 1);
  ASSERT_EQ(first_col, 8);
  ASSERT_EQ(measure_fill, 120);
  e.keys("<Esc>");
  EXPECT_EQ(e.s.row_text(0), "");
  answer(e, {"b", "", "4", "4", "5"});
  EXPECT_EQ(song_pitch[0], 0);
  EXPECT_EQ(song_pitch[1], 0);
  EXPECT_EQ(song_count, 0);
  EXPECT_EQ(key_sharp[20], 0);
  EXPECT_EQ(first_col, 6);
  EXPECT_EQ(measure_fill, 0);
  EXPECT_EQ(bass_clef, 1);
}

}  // namespace
