// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "state/state.hpp"
#include "tests/support/session.hpp"

namespace {

// Each width is the exact length of the expected text, so only those cells are compared.
void expect_menu(const Session& s) {
  EXPECT_EQ(s.text_at(2, 32, 13), "Staverly v1.6");
  EXPECT_EQ(s.text_at(10, 30, 18), "[1]  Create a song");
  EXPECT_EQ(s.text_at(11, 30, 16), "[2]  Play a song");
  EXPECT_EQ(s.text_at(12, 30, 18), "[3]  Save the song");
  EXPECT_EQ(s.text_at(13, 30, 17), "[4]  Alter a song");
  EXPECT_EQ(s.text_at(14, 30, 16), "[5]  Exit to DOS");
  EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
}

TEST(MainMenu, DrawsTitleNoticesAndChoicesAtTheirPlaces) {
  Session s(text_profile);
  expect_menu(s);
  // Rows 3 and 4 are only required to hold something from columns 26 and 30 on.
  EXPECT_NE(s.row_text(3).substr(26), "");
  EXPECT_NE(s.row_text(4).substr(30), "");
  EXPECT_EQ(s.cursor_row(), 17);
  // The prompt starts at column 30 and is 19 characters long, so the answer is awaited at 30 + 19
  // = 49.
  EXPECT_EQ(s.cursor_col(), 49);
}

TEST(MainMenu, UnknownKeysRedrawTheMenu) {
  // Each of these keys leaves the program running, with the menu redrawn, the answer cell at row
  // 17, column 49 blank and the cursor back there.
  for (const char* script : {"6", "x", "<Enter>", "<Esc>", "<F1>", "<C-z>"}) {
    SCOPED_TRACE(script);
    Session s(text_profile);
    s.keys(script);
    EXPECT_FALSE(s.finished());
    expect_menu(s);
    EXPECT_EQ(s.text_at(17, 49, 1), " ");
    EXPECT_EQ(s.cursor_col(), 49);
  }
}

TEST(MainMenu, AltNChoosesCreateOnItsSecondHalf) {
  // Alt+N has no character code: its first half (0) only redraws the menu,
  // its second half is the scan code of N, which reads as '1'.
  Session s(text_profile);
  s.keys("<A-n>");
  EXPECT_EQ(s.text_at(18, 5, 27), "Bass or treble clef (B/T)? ");
  EXPECT_EQ(s.char_at(5, 5), 0xDA);  // the empty stave is drawn
}

TEST(MainMenu, ChoiceFiveClearsTheScreenAndEndsWithCodeZero) {
  Session s(text_profile);
  s.keys("5");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.exit_code(), 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.row_text(r), "") << "row " << r;
  // After the clear, the cursor stands at column 50, one column right of where the menu waited for
  // the answer.
  EXPECT_EQ(s.cursor_row(), 17);
  EXPECT_EQ(s.cursor_col(), 50);
}

TEST(MainMenu, CtrlCAtTheMenuEndsTheProgramAsABreak) {
  Session s(compact_profile);
  s.keys("<C-c>");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.exit_code(), 130);
}

// Each Session sits in its own block, so each build's start is checked on its own.
TEST(MainMenu, HelpImagesOnlyInTheTextBuild) {
  {
    Session s(text_profile);
    EXPECT_TRUE(editor_image && help_image);
  }
  {
    Session s(compact_profile);
    EXPECT_FALSE(editor_image || help_image);
  }
}

}  // namespace
