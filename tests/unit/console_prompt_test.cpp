// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "console/prompt.hpp"
#include "platform/headless/headless.hpp"
#include "platform/headless/key_script.hpp"
#include "tests/support/console_fixture.hpp"

namespace {

using PromptTest = ConsoleFixture;

// Each case starts with the value in before and types the script. prompt_read must then return 1
// and store a number, or return 0 and leave the value alone. The 16-bit wrap works out as 70000 −
// 65536 = 4464 and 40000 − 65536 = −25536. Reading stops at the first character that is not a
// digit, so "12abc" stores 12, and a leading tab is skipped like a space.
TEST_F(PromptTest, IntegerConversions) {
  struct Case {
    const char* typed;
    int16_t before;
    int16_t after;
    int16_t result;
  };
  const Case cases[] = {
      {"<Enter>", 7, 7, 0},                  // an empty line keeps the value
      {"<Space><Space><Enter>", 7, 7, 0},    // so does a line of blanks
      {"<Space><Space>-15<Enter>", 7, -15, 1},
      {"+15<Enter>", 7, 7, 0},               // '+' is not a sign here
      {"-<Enter>", 7, 7, 0},
      {"abc<Enter>", 7, 7, 0},
      {"12abc<Enter>", 7, 12, 1},
      {"<Tab>3<Enter>", 0, 3, 1},
      {"70000<Enter>", 0, 4464, 1},          // 16-bit arithmetic wraps silently
      {"40000<Enter>", 0, -25536, 1},
      {"-32768<Enter>", 0, -32768, 1},
      {"12<Bksp>5<Enter>", 0, 15, 1},
      {"99<C-x>4<Enter>", 0, 4, 1},
      {"9<Byte-7F>8<Enter>", 0, 8, 1},       // 127 erases like Backspace
      {"5<Byte-0A>", 0, 5, 1},               // a line feed ends the line too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // SetUp runs again so that each case starts from a fresh fixture screen.
    SetUp();
    ScriptKeyboard keys;
    // The script keyboard lives only inside the loop body, so the fixture's own keyboard is put
    // back at the end of each case before the pointer would dangle.
    devices.keyboard = &keys;
    keys.feed(parse_key_script(c.typed));
    keys.close();
    int16_t value = c.before;
    EXPECT_EQ(prompt_read("%d", &value), c.result);
    EXPECT_EQ(value, c.after);
    devices.keyboard = &keyboard;
  }
}

TEST_F(PromptTest, CharacterWordAndFloatConversions) {
  struct Case {
    const char* format;
    const char* typed;
    const char* expected;  // the stored value printed back
  };
  // %c stores the first byte typed even when it is a blank, so " b" stores 32, and an empty line
  // stores 0 yet still returns 1. %s skips leading blanks and stops at the next blank. %f takes
  // the longest number it can read: "1.5.5" stops after 1.5, and "fast" stores 0.
  const Case cases[] = {
      {"%c", "<Enter>", "0"},
      {"%c", "<Space>b<Enter>", "32"},
      {"%c", "bass<Enter>", "98"},
      {"%s", "<Space><Space>tune<Space>march<Enter>", "tune"},
      {"%s", "<Enter>", ""},
      {"%f", "2.5<Enter>", "2.5"},
      {"%f", "1e1<Enter>", "10"},
      {"%f", ".5<Enter>", "0.5"},
      {"%f", "<Enter>", "0"},
      {"%f", "fast<Enter>", "0"},
      {"%f", "+2<Enter>", "2"},
      {"%f", "-0.5<Enter>", "-0.5"},
      {"%f", "1.5.5<Enter>", "1.5"},
      {"%f", "25e-1<Enter>", "2.5"},
      {"%f", "0.0000001234e7<Enter>", "1.234"},
      {"%f", "0.7<Enter>", "0.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.typed);
    ScriptKeyboard keys;
    devices.keyboard = &keys;
    keys.feed(parse_key_script(c.typed));
    keys.close();
    char word[PROMPT_WORD_BYTES] = "old";
    char ch = 'x';
    float number = 9.0f;
    std::string stored;
    if (std::strcmp(c.format, "%c") == 0) {
      EXPECT_EQ(prompt_read("%c", &ch), 1);
      // Casting to unsigned char prints the byte as a number from 0 to 255, so a stored 0 reads
      // "0".
      stored = std::to_string(static_cast<unsigned char>(ch));
    } else if (std::strcmp(c.format, "%s") == 0) {
      EXPECT_EQ(prompt_read("%s", word), 1);
      stored = word;
    } else {
      EXPECT_EQ(prompt_read("%f", &number), 1);
      char buf[32];
      // %g drops trailing zeros, so 2.5f prints "2.5" and 10.0f prints "10".
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(number));
      stored = buf;
    }
    EXPECT_EQ(stored, c.expected);
    devices.keyboard = &keyboard;
  }
}

TEST_F(PromptTest, FactorsAreHeldInSinglePrecision) {
  type("0.7<Enter>");
  float factor = 0;
  prompt_read("%f", &factor);
  EXPECT_EQ(factor, 0.7f);
  // The float nearest 0.7 lies just below it, so the value equals 0.7f yet stays under the double
  // 0.7, which shows the number was held in single precision.
  EXPECT_LT(static_cast<double>(factor), 0.7);
}

TEST_F(PromptTest, FloatBeyondRangeSaysOverflowAndSaturates) {
  type("1e39<Enter>");
  // Enter ends the line on the next row, so the message at column 0 of row 20 follows a prompt
  // made at row 19.
  con_goto(19, 5);
  float factor = 0;
  EXPECT_EQ(prompt_read("%f", &factor), 1);
  // 1e39 is beyond FLT_MAX (about 3.4e38), so the stored value clamps to it. The negative case,
  // with an exponent too large for any integer, clamps the same way to -FLT_MAX.
  EXPECT_EQ(factor, FLT_MAX);
  EXPECT_EQ(text(20, 0, 10), "*Overflow*");

  ScriptKeyboard keys;
  devices.keyboard = &keys;
  keys.feed(parse_key_script("-1e9999999999<Enter>"));
  keys.close();
  EXPECT_EQ(prompt_read("%f", &factor), 1);
  EXPECT_EQ(factor, -FLT_MAX);
  devices.keyboard = &keyboard;
}

TEST_F(PromptTest, EchoesTypingErasesAndEndsOnTheNextRow) {
  type("12<Bksp>5<Enter>");
  con_goto(20, 5);
  con_puts("How many beats per measure? ");
  int16_t beats = 0;
  prompt_read("%d", &beats);
  EXPECT_EQ(beats, 15);
  // The question takes 28 cells from column 5, so the echo starts at column 33. The backspaced 2
  // is gone, and the cell after 15 is left blank.
  EXPECT_EQ(text(20, 33, 3), "15 ");
  EXPECT_EQ(con_screen().cursor_row, 21);
  EXPECT_EQ(con_screen().cursor_col, 0);
}

TEST_F(PromptTest, ControlXErasesTheWholeLineOnScreen) {
  type("abc<C-x>d<Enter>");
  con_goto(22, 5);
  char word[PROMPT_WORD_BYTES];
  prompt_read("%s", word);
  EXPECT_STREQ(word, "d");
  // The Ctrl-X blanked the three echoed letters, and d was echoed at the line's start.
  EXPECT_EQ(text(22, 5, 4), "d   ");
}

TEST_F(PromptTest, CtrlZEndsTheInputAndStoresNothing) {
  type("ab<C-z>");
  char ch = 'q';
  // -1 marks the end of input, and the character keeps its 'q' even though a and b were typed
  // before the Ctrl-Z.
  EXPECT_EQ(prompt_read("%c", &ch), -1);
  EXPECT_EQ(ch, 'q');
}

TEST_F(PromptTest, CtrlCSaysSoAndEndsTheProgram) {
  type("1<C-c>");
  con_goto(20, 5);
  int16_t value = 0;
  try {
    prompt_read("%d", &value);
    FAIL() << "Ctrl-C must end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, BREAK_EXIT_CODE);
  }
  // The digit echoes first and the message follows it on the same row before ProgramExit is
  // thrown.
  EXPECT_EQ(text(20, 5, 12), "1*Control C*");
}

TEST_F(PromptTest, LineStopsAt134CharactersAndRefusesMore) {
  std::string typed(140, 'a');
  typed += "<Enter>";
  type(typed);
  con_goto(0, 0);
  char word[PROMPT_WORD_BYTES];
  prompt_read("%s", word);
  // Only the first 134 of the 140 letters are kept.
  EXPECT_EQ(std::strlen(word), 134u);
  EXPECT_EQ(con_screen().cursor_row, 2);  // 134 echoed characters took row 0 and 54 cells of row 1
  // Column 53 holds the 134th letter and column 54 stays blank, so the six refused letters were
  // not echoed.
  EXPECT_EQ(text(1, 53, 2), "a ");
}

TEST_F(PromptTest, CodePage437CharactersPassThrough) {
  type("caf<Byte-82><Enter>");  // é as a code-page-437 keyboard gives it
  char word[PROMPT_WORD_BYTES];
  prompt_read("%s", word);
  // The byte 0x82 is stored as it is, without being turned into UTF-8.
  EXPECT_STREQ(word, "caf\x82");
}

}  // namespace
