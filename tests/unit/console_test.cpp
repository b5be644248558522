// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/program_exit.hpp"
#include "platform/headless/headless.hpp"
#include "platform/headless/key_script.hpp"
#include "tests/support/console_fixture.hpp"

namespace {

using ConsoleTest = ConsoleFixture;

// Writing at column 79 moves the cursor to column 0 of the next row. Writing past row 24, column
// 79 scrolls the whole screen up one row: the T on row 0 is lost, the S moves from row 1 to row 0,
// and YZ moves from row 24 to row 23. Row 24 comes back blank with the cursor at its start.
TEST_F(ConsoleTest, PutcWrapsAfterColumn79AndScrollsAfterRow24) {
  con_goto(3, 79);
  con_putc('A');
  EXPECT_EQ(ch(3, 79), 'A');
  EXPECT_EQ(cursor(), std::make_pair(4, 0));

  con_goto(0, 0);
  con_putc('T');  // marks the top row, which the scroll must drop
  con_goto(1, 0);
  con_putc('S');
  con_goto(24, 78);
  con_putc('Y');
  con_putc('Z');
  EXPECT_EQ(cursor(), std::make_pair(24, 0));
  EXPECT_EQ(ch(0, 0), 'S');
  EXPECT_EQ(text(23, 78, 2), "YZ");
  EXPECT_EQ(text(24, 0, 80), std::string(80, ' '));
}

// Bell leaves the cursor where it is, backspace moves it one cell left, line feed moves it one row
// down in the same column, and return moves it to column 0. Every other code below 32, tab, escape
// and 0 included, is drawn as a character and advances the cursor one cell.
TEST_F(ConsoleTest, OnlyBellBackspaceLineFeedAndReturnAreControls) {
  con_goto(5, 10);
  con_putc(7);
  EXPECT_EQ(cursor(), std::make_pair(5, 10));
  con_putc(8);
  EXPECT_EQ(cursor(), std::make_pair(5, 9));
  con_putc(10);
  EXPECT_EQ(cursor(), std::make_pair(6, 9));
  con_putc(13);
  EXPECT_EQ(cursor(), std::make_pair(6, 0));
  EXPECT_EQ(text(5, 9, 2), "  ");  // the controls drew nothing

  for (uint8_t code : {uint8_t{1}, uint8_t{2}, uint8_t{9}, uint8_t{22}, uint8_t{27}, uint8_t{30}, uint8_t{31}, uint8_t{0}}) {
    con_goto(8, 20);
    con_putc(code);
    EXPECT_EQ(ch(8, 20), code) << int{code};
    EXPECT_EQ(cursor(), std::make_pair(8, 21)) << int{code};
  }
}

// Mode 6 fills with attribute 0 and mode 3 with 7. con_putc then changes only the cell's
// character, so the 0x70 set by hand survives.
TEST_F(ConsoleTest, WritingKeepsTheCellsAttribute) {
  con_set_mode(6);  // blanks with attribute 0
  EXPECT_EQ(attr(2, 2), 0);
  con_set_mode(3);
  EXPECT_EQ(attr(2, 2), 7);
  con_screen().cells[2][2].attr = 0x70;
  con_goto(2, 2);
  con_putc('x');
  EXPECT_EQ(attr(2, 2), 0x70);
}

// After the line feed, the text starts at column 0 of row 4 rather than at column 14, and the
// cursor ends at column 24 after the 24 characters. Text written elsewhere is untouched.
TEST_F(ConsoleTest, PutsWritesNewLineAsReturnThenLineFeed) {
  con_goto(7, 40);
  con_puts("ab");
  con_goto(3, 10);
  con_puts("rest\nUnable to read directory");
  EXPECT_EQ(text(3, 10, 4), "rest");
  EXPECT_EQ(text(4, 0, 24), "Unable to read directory");
  EXPECT_EQ(cursor(), std::make_pair(4, 24));
  EXPECT_EQ(text(7, 40, 2), "ab");
}

// "count=4095" fills columns 70 to 79 exactly. %.8s cuts "MARCHING.SNG" to its first 8 bytes and
// does not pad a shorter name, so "[ab]" is followed by a blank cell.
TEST_F(ConsoleTest, PrintfFormatsNumbersAndCutsNames) {
  con_goto(0, 70);
  con_printf("count=%d", 4095);
  EXPECT_EQ(text(0, 70, 10), "count=4095");
  con_goto(1, 0);
  con_printf("%d", -32768);
  EXPECT_EQ(text(1, 0, 6), "-32768");
  con_goto(2, 0);
  con_printf("        %.8s", "MARCHING.SNG");
  EXPECT_EQ(text(2, 0, 17), "        MARCHING ");
  con_goto(3, 0);
  con_printf("[%.8s]", "ab");
  EXPECT_EQ(text(3, 0, 5), "[ab] ");
}

// con_clear_window(0, 0, 0, 10) blanks row 0 from column 0 through column 10 inclusive, 11 cells,
// and leaves row 1 alone. con_clear_eol blanks columns 75 to 79 of the cursor's row only, and
// con_clear blanks all 25 rows. None of the three moves the cursor.
TEST_F(ConsoleTest, BlankingCoversExactlyItsAreaWithoutMovingTheCursor) {
  for (int r = 0; r < 25; ++r) {
    con_goto(static_cast<int16_t>(r), 0);
    for (int c = 0; c < 80; ++c) con_putc('#');
  }
  con_goto(9, 9);
  con_clear_window(0, 0, 0, 10);
  EXPECT_EQ(text(0, 0, 12), std::string(11, ' ') + "#");
  EXPECT_EQ(ch(1, 0), '#');
  EXPECT_EQ(cursor(), std::make_pair(9, 9));

  con_goto(12, 75);
  con_clear_eol();
  EXPECT_EQ(text(12, 74, 6), "#     ");
  EXPECT_EQ(ch(13, 0), '#');
  EXPECT_EQ(cursor(), std::make_pair(12, 75));

  con_clear();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(text(r, 0, 80), std::string(80, ' '));
  EXPECT_EQ(cursor(), std::make_pair(12, 75));
}

// A cell holding 0 reads back as a space, and so does a cell never written. 0xB0 comes back as
// 176, not as a negative char.
TEST_F(ConsoleTest, CharAtCursorReadsZeroAsSpace) {
  con_goto(4, 4);
  con_putc(0);
  con_goto(4, 4);
  EXPECT_EQ(con_char_at_cursor(), ' ');
  con_putc(0xB0);
  con_goto(4, 5);
  EXPECT_EQ(con_char_at_cursor(), ' ');
  con_goto(4, 4);
  EXPECT_EQ(con_char_at_cursor(), 0xB0);
}

// The image holds character and attribute pairs in row-major order, so cell (24, 79) starts at 2 ×
// (24 × 80 + 79) = 3998, and the first cell's attribute 7 sits at index 1. Restoring brings back
// every cell but not the cursor, which stays where con_goto last put it.
TEST_F(ConsoleTest, SaveAndRestoreCopyEveryCharacterAndAttribute) {
  con_goto(0, 0);
  con_puts("editor screen");
  con_screen().cells[24][79] = Cell{0xDA, 0x1F};
  ScreenImage image{};
  con_save_screen(image);
  EXPECT_EQ(image[0], 'e');
  EXPECT_EQ(image[1], 7);
  EXPECT_EQ(image[3998], 0xDA);
  EXPECT_EQ(image[3999], 0x1F);
  Screen before = con_screen();
  con_clear();
  con_goto(20, 20);
  con_puts("summary");
  con_goto(23, 45);
  con_restore_screen(image);
  EXPECT_EQ(con_screen().cells, before.cells);
  EXPECT_EQ(cursor(), std::make_pair(23, 45));
}

// Modes 4 and 6 fill with attribute 0 and the others with 7. Each mode change blanks the x and is
// also passed to the display, which records the modes in order.
TEST_F(ConsoleTest, SetModeClearsAndChoosesTheFillAttribute) {
  struct Case {
    int mode;
    uint8_t fill;
  };
  for (Case c : {Case{0, 7}, Case{2, 7}, Case{3, 7}, Case{7, 7}, Case{6, 0}, Case{4, 0}}) {
    con_goto(5, 5);
    con_putc('x');
    con_set_mode(c.mode);
    EXPECT_EQ(con_screen().video_mode, c.mode);
    EXPECT_EQ(con_screen().fill_attr, c.fill) << c.mode;
    EXPECT_EQ(ch(5, 5), ' ');
    con_clear_window(1, 1, 1, 1);
    EXPECT_EQ(attr(1, 1), c.fill);
  }
  EXPECT_EQ(display.modes, (std::vector<int>{0, 2, 3, 7, 6, 4}));
}

// translate_key turns a scripted key into the editor's key code. Known extended keys get their
// codes from the table, while unknown ones such as Alt+a, Alt+1 and F11 all give 0xFF. Plain keys
// keep their character code, so Ctrl-C gives 3 and '+' gives '+'.
TEST(KeyTranslation, ExtendedKeyTable) {
  struct Case {
    const char* script;
    uint8_t code;
  };
  const Case cases[] = {
      {"<Up>", 0x1E},     {"<Down>", 0x1F},   {"<Left>", 0x1D},  {"<Right>", 0x1C},   {"<Home>", 0xC8},
      {"<End>", 0xC9},    {"<PgUp>", 0xCA},   {"<PgDn>", 0xCB},  {"<C-Home>", 0xCC},  {"<C-End>", 0xCD},
      {"<Ins>", 0xCE},    {"<Del>", 0xCF},    {"<C-Left>", 0xD1}, {"<C-Right>", 0xD0}, {"<F1>", 0xD2},
      {"<F10>", 0xDB},    {"<S-F1>", 0xDC},   {"<S-F9>", 0xE4},  {"<C-F1>", 0xE6},    {"<C-F10>", 0xEF},
      {"<A-F1>", 0xF0},   {"<A-F10>", 0xF9},  {"<A-a>", 0xFF},   {"<A-1>", 0xFF},     {"<F11>", 0xFF},
      {"<A-Left>", 0xFA}, {"<A-Right>", 0xFB},
      {"<Esc>", 27},      {"<Enter>", 13},    {"<Bksp>", 8},     {"<C-c>", 3},        {"+", '+'},
  };
  for (const Case& c : cases) {
    auto keys = parse_key_script(c.script);
    ASSERT_EQ(keys.size(), 1u) << c.script;
    EXPECT_EQ(translate_key(keys[0]), c.code) << c.script;
  }
  EXPECT_EQ(extended_key_table[12].key_code, 0xD1);  // Ctrl+Left comes before Ctrl+Right in the search
  EXPECT_EQ(extended_key_table[13].key_code, 0xD0);
}

// con_poll_key returns 0 at once when no key waits. A key it returns is taken off the queue, so
// the next poll gives 0 again.
TEST_F(ConsoleTest, PollKeyReturnsZeroWhenNothingWaits) {
  EXPECT_EQ(con_poll_key(), 0);
  keyboard.feed(parse_key_script("<Up>"));
  EXPECT_EQ(con_poll_key(), 0x1E);
  EXPECT_EQ(con_poll_key(), 0);
}

// The x was already waiting, so the first read presents nothing. The second read finds the queue
// empty, presents the screen once with the ! on it, and then ends the script with ScriptEnd.
TEST_F(ConsoleTest, ReadKeyShowsTheScreenBeforeWaiting) {
  type("x");
  con_goto(1, 1);
  con_putc('!');
  keyboard.feed({});
  EXPECT_EQ(con_read_key(), 'x');
  EXPECT_EQ(con_screen().cells[1][1].ch, '!');
  EXPECT_THROW(con_read_key(), ScriptEnd);
  EXPECT_EQ(display.presents, 1);  // shown once, when there was nothing left to read
  EXPECT_EQ(display.last_presented.cells[1][1].ch, '!');
}

// An extended key arrives as 0 followed by its scan code, so Alt+N gives 0 then 0x31, the code of
// '1', and F1 gives 0 then 0x3B. Ctrl-Z gives -1. The echoes of '1' at column 50 and '7' at column
// 52 show that each of the four calls made from column 49 took one cell.
TEST_F(ConsoleTest, GetcheEchoesAndSplitsExtendedKeys) {
  type("<A-n> <C-z> 7 <F1>");
  con_goto(17, 49);
  EXPECT_EQ(con_getche(), 0);
  EXPECT_EQ(con_getche(), '1');  // the scan code of N reads as '1'
  EXPECT_EQ(con_getche(), -1);
  EXPECT_EQ(con_getche(), '7');
  EXPECT_EQ(ch(17, 50), '1');
  EXPECT_EQ(ch(17, 52), '7');
  EXPECT_EQ(con_getche(), 0);
  EXPECT_EQ(con_getche(), 0x3B);
}

// Unlike con_getche, con_getch hands back Ctrl-C and Ctrl-Z as their codes 3 and 26. It neither
// ends the program on them nor moves the cursor.
TEST_F(ConsoleTest, GetchDoesNotEchoAndPassesBreakAndEndOfInputAsCodes) {
  type("<C-c> <C-z> <Del>");
  con_goto(3, 3);
  EXPECT_EQ(con_getch(), 3);
  EXPECT_EQ(con_getch(), 26);
  EXPECT_EQ(con_getch(), 0);
  EXPECT_EQ(con_getch(), 0x53);
  EXPECT_EQ(cursor(), std::make_pair(3, 3));
  EXPECT_EQ(ch(3, 3), ' ');
}

// The first Ctrl-C ends the program inside con_getche. The second waits unread in a fresh
// keyboard, and con_puts ends the program on it while writing the question.
TEST_F(ConsoleTest, BreakKeyEndsTheProgramAtGetcheAndPuts) {
  type("<C-c>");
  try {
    con_getche();
    FAIL() << "Ctrl-C at con_getche must end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, BREAK_EXIT_CODE);
  }

  ScriptKeyboard typed_ahead;
  devices.keyboard = &typed_ahead;
  typed_ahead.feed(parse_key_script("<C-c>"));
  try {
    con_puts("Enter song: ");
    FAIL() << "a Ctrl-C typed ahead of con_puts must end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, BREAK_EXIT_CODE);
  }
  devices.keyboard = &keyboard;
}

// Before a program chooses its devices (and for any it leaves out), the
// do-nothing ones stand in: nothing is shown or heard, no key is waiting, and
// waiting for a key ends the program instead of hanging.
TEST(ConsoleWithoutDevices, ShowsNothingHearsNothingAndEndsWhenAKeyIsNeeded) {
  // con_reset and a default Devices put the console in its starting state. The text still lands in
  // the in-memory screen even though nothing shows it, and the final con_reset clears that state
  // for the tests that follow.
  con_reset();
  devices = Devices{};
  con_set_mode(6);
  con_puts("shown nowhere");
  con_present();
  con_set_note_font(NoteFontTable{});
  devices.speaker->tone(440, 10);
  EXPECT_EQ(con_screen().cells[0][0].ch, 's');
  EXPECT_EQ(con_poll_key(), key::NONE);
  try {
    con_read_key();
    FAIL() << "waiting for a key without a keyboard must end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, NO_KEYBOARD_EXIT_CODE);
  }
  con_reset();
}

// con_puts looks at the keys typed ahead, but leaves every key other than Ctrl-C queued in the
// order it was typed.
TEST_F(ConsoleTest, PutsKeepsOtherTypedAheadKeysInOrder) {
  keyboard.feed(parse_key_script("a b"));
  keyboard.close();
  con_puts("question ");
  EXPECT_EQ(con_read_key(), 'a');
  EXPECT_EQ(con_read_key(), 'b');
  EXPECT_THROW(con_read_key(), ScriptEnd);
}

}  // namespace
