// The set-up questions of a new song: where they are asked, how answers are
// replaced, and what they draw beside the stave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"
#include "tests/support/session.hpp"

namespace {

constexpr uint8_t LINE = 0xC4;

// Runs the whole set-up with the given answers, one line each.
void answer_setup(Session& s, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) s.type_line(line);
}

TEST(SetupQuestions, AskedInOrderAtTheirPlacesThenBlanked) {
  Session s(text_profile, [] { song_setup(); });
  EXPECT_EQ(s.text_at(18, 5, 27), "Bass or treble clef (B/T)? ");
  EXPECT_EQ(s.char_at(5, 5), 0xDA);  // the stave is drawn before the first question
  s.type_line("t");
  EXPECT_EQ(s.text_at(19, 5, 32), "Adjust octave up or down (U/D)? ");
  EXPECT_EQ(s.text_at(18, 5, 28), "Bass or treble clef (B/T)? t");  // earlier prompts stay
  s.type_line("x");
  EXPECT_EQ(s.text_at(20, 5, 28), "How many beats per measure? ");
  s.type_line("4");
  EXPECT_EQ(s.text_at(21, 5, 31), "How many beats per whole note? ");
  s.type_line("4");
  EXPECT_EQ(s.text_at(22, 5, 19), "Enter tempo (0-9): ");
  s.type_line("5");
  ASSERT_TRUE(s.finished());
  for (int r = 18; r <= 22; ++r) EXPECT_EQ(s.row_text(r), "") << "row " << r;
  EXPECT_EQ(s.text_at(23, 33, 14), "Hit ? for help");
}

TEST(SetupQuestions, HelpLineOnlyInTheBuildWithHelp) {
  struct Case {
    const BuildProfile* profile;
    bool help;
  };
  for (Case c : {Case{&text_profile, true}, Case{&compact_profile, false}, Case{&graphics_profile, false}}) {
    SCOPED_TRACE(c.profile->program_name);
    Session s(*c.profile, [] { song_setup(); });
    answer_setup(s, {"t", "", "3", "4", "5"});
    EXPECT_EQ(s.row_text(23), c.help ? std::string(33, ' ') + "Hit ? for help" : "");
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
    Session s(text_profile, [] {
      bass_clef = 1;  // whatever an earlier song chose
      ask_clef();
    });
    if (std::string(c.line) == "<C-z>") {
      s.keys("<C-z>");
    } else {
      s.type_line(c.line);
    }
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(bass_clef, c.bass ? 1 : 0);
    EXPECT_EQ(s.text_at(6, 1, 1) + s.text_at(8, 1, 1) + s.text_at(10, 1, 1) + s.text_at(12, 1, 1),
              c.bass ? "BASS" : "    ");
    for (int r : {5, 7, 9, 11, 13}) EXPECT_EQ(s.char_at(r, 1), ' ');
  }
}

TEST(SetupQuestions, OctaveFactorBuildsOnItsValue) {
  struct Step {
    const char* line;
    float factor;
  };
  const Step steps[] = {{"u", 2.0f}, {"Up", 4.0f}, {"d", 2.0f}, {"D", 1.0f}, {"D", 0.5f},
                        {"x", 1.0f}, {"U", 2.0f}, {"", 1.0f},   {"u", 2.0f}, {"<C-z>", 1.0f}};
  Session s(text_profile, [] {
    for (;;) ask_octave();
  });
  for (const Step& step : steps) {
    SCOPED_TRACE(step.line);
    if (std::string(step.line) == "<C-z>") {
      s.keys("<C-z>");
    } else {
      s.type_line(step.line);
    }
    EXPECT_EQ(octave_factor, step.factor);
    EXPECT_EQ(s.text_at(19, 5, 32), "Adjust octave up or down (U/D)? ");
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
    Session s(text_profile, [] { ask_time_signature(); });
    std::vector<std::string> lines{"4", "4", "5"};
    lines[static_cast<size_t>(c.question)] = c.line;
    answer_setup(s, lines);
    ASSERT_TRUE(s.finished());
    const int beat = c.question == 2 ? tempo_table[c.expected] : 60;
    switch (c.question) {
      case 0: EXPECT_EQ(measure_ticks, c.expected * beat); break;
      case 1: EXPECT_EQ(whole_ticks, c.expected * beat); break;
      default: EXPECT_EQ(tempo, c.expected); EXPECT_EQ(whole_ticks, 4 * beat); break;
    }
  }
}

TEST(SetupQuestions, EmptyAnswersAfterAnEarlierSetUpGiveFourBeatsAndKeepTheTempo) {
  Session s(text_profile, [] {
    song_setup();
    song_setup();
  });
  answer_setup(s, {"t", "", "3", "2", "7"});
  answer_setup(s, {"t", "", "", "", ""});
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(tempo, 7);
  EXPECT_EQ(measure_ticks, 4 * 44);  // 132 ticks left from before lie outside 1-20
  EXPECT_EQ(whole_ticks, 4 * 44);
}

TEST(SetupQuestions, TimeSignatureDrawnAndLengthsFormed) {
  Session s(text_profile, [] { song_setup(); });
  answer_setup(s, {"t", "", "3", "4", "5"});
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.text_at(8, 3, 2), "3 ");
  EXPECT_EQ(s.char_at(9, 3), LINE);
  EXPECT_EQ(s.text_at(10, 3, 2), "4 ");
  EXPECT_EQ(whole_ticks, 240);
  EXPECT_EQ(measure_ticks, 180);
  EXPECT_EQ(note_ticks, 240);  // a fresh program's first selection is the whole note
  EXPECT_EQ(octave_factor, 1.0f);
  EXPECT_EQ(bass_clef, 0);
}

TEST(SetupQuestions, NoteTicksSetOnlyWhileZero) {
  Session s(text_profile, [] {
    song_setup();
    con_read_key();  // a pause to look at the first song
    note_ticks = 52;  // as a duration key of the first song left it
    song_setup();
  });
  answer_setup(s, {"t", "", "4", "4", "5"});
  EXPECT_EQ(note_ticks, 240);
  s.keys("x");
  answer_setup(s, {"t", "", "4", "4", "0"});
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(whole_ticks, 400);
  EXPECT_EQ(note_ticks, 52);
}

TEST(SetupQuestions, TwoDigitSignatures) {
  Session s(text_profile, [] {
    song_setup();
    ask_time_signature();  // as the editor's T key asks it again
  });
  answer_setup(s, {"t", "", "12", "16", "5"});
  // Twelve shows whole; of sixteen the space written after it leaves the 1.
  EXPECT_EQ(s.text_at(8, 3, 2), "12");
  EXPECT_EQ(s.text_at(10, 3, 2), "1 ");
  answer_setup(s, {"3", "8", "5"});
  ASSERT_TRUE(s.finished());
  // Nothing is blanked first: the old 2 stays beside the new 3.
  EXPECT_EQ(s.text_at(8, 3, 2), "32");
  EXPECT_EQ(s.text_at(10, 3, 2), "8 ");
  EXPECT_EQ(measure_ticks, 180);
  EXPECT_EQ(s.text_at(23, 33, 14), "Hit ? for help");
}

TEST(SetupQuestions, NewSongResetsTheSongAndClearsTheScreen) {
  Session s(text_profile, [] {
    song_pitch[100] = 440;
    song_count = 101;
    key_sharp[20] = 1;
    first_col = 30;
    measure_fill = 17;
    song_setup();
  });
  EXPECT_EQ(s.row_text(0), "");
  answer_setup(s, {"b", "", "4", "4", "5"});
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(song_pitch[100], 0);
  EXPECT_EQ(song_count, 0);
  EXPECT_EQ(key_sharp[20], 0);
  EXPECT_EQ(first_col, 6);
  EXPECT_EQ(measure_fill, 0);
  EXPECT_EQ(bass_clef, 1);
}

}  // namespace
