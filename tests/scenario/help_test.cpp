// SPDX-License-Identifier: MIT
// The key summary: drawn once, copied afterwards, and the editor screen
// brought back exactly as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.hpp"
#include "console/prompt.hpp"
#include "editor/key_table.hpp"
#include "state/state.hpp"
#include "screen/key_summary.hpp"
#include "tests/support/session.hpp"

namespace {

// Every row of the summary as it stands on the screen, trailing blanks
// dropped: the texts it was first laid out with at their places, and the
// keys added since where it was blank (rows 2, 10, 17, 23 and 24).
const char* const summary_rows[25] = {
    "                                   *Set Key*",
    "S - set sharp (key)            F - set flat (key)         N - set natural (key)",
    "Ctrl+Z - undo                  Ctrl+Y - redo              Home/End - start, end",
    "                                *Note Selection*",
    "      -Cursor-                      -Duration-                   -Modifiers-",
    "up arrow - up a step                F1 - whole                   F2 - dotted",
    "dn arrow - down a step              F3 - half                    F4 - sharp",
    "PgUp - to top line                  F5 - quarter                 F6 - natural",
    "PgDn - to bottom line               F7 - eighth                  F8 - flat",
    "+ - enter note                      F9 - 16th,(shift)32d         F10 - rest",
    "H - hear from here                  L - hear in a loop           W - export song",
    "                                *Other Controls*",
    "      Q - quit editing, to menu              Esc - discard, start over",
    "      P - play song so far                   C - clear stave, continue",
    "      O - change octave                      T - change time signature",
    "      M - force measure end                  ? - help (this screen)",
    "      space - hear a note (test)             | - draw vertical divider",
    "      Alt+Z - suspend to the shell           Ctrl+O - open, Ctrl+S - save song",
    "                                   *Editing*",
    "   left arrow - back 1, decrease count    right arrow - ahead 1, increase count",
    "   Ctrl+left arrow - skip back 1          Ctrl+right arrow - skip ahead 1",
    "   B - set beginning of defined block     E - set end of defined block",
    "   Ins - insert defined block             Del - delete defined block",
    "   I - insert note before mark ...Hit Any Key...  D - delete note at mark",
    "   Ctrl+L - draw stave from song          Alt+left/right - back/ahead 1 entry",
};

void expect_summary(const Session& s) {
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.row_text(r), summary_rows[r]) << "row " << r;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) ASSERT_EQ(s.attr_at(r, c), DEFAULT_ATTR) << r << "," << c;
  }
}

// Something of everything an editor screen holds: indicator, block status,
// count, stave cells, a prompt, a cell in another colour.
void draw_editor_screen(const char* count) {
  con_goto(0, 1);
  con_puts("quarter");
  con_goto(0, 9);
  con_putc(0x02);
  con_goto(0, 22);
  con_puts("Define start 3");
  con_goto(0, 70);
  con_puts(count);
  for (int c = 6; c <= 74; ++c) {
    con_goto(13, static_cast<int16_t>(c));
    con_putc(0xC4);
  }
  con_goto(13, 6);
  con_putc(0xB0);
  con_goto(20, 5);
  con_puts("Enter end count for defined block,");
  con_screen().cells[24][79] = Cell{'x', 0x70};
  con_goto(13, 6);
}

TEST(Help, LaterShowingsCopyTheFirstAndTheEditorScreenComesBack) {
  ScreenImage editor_before{}, editor_after{}, changed_before{}, changed_after{};
  Session s(text_profile, [&] {
    editor_image = std::make_unique<ScreenImage>();
    help_image = std::make_unique<ScreenImage>();
    draw_editor_screen("count=4");
    con_save_screen(editor_before);
    help_show(editor_key_summary());
    con_save_screen(editor_after);
    draw_editor_screen("count=12345");  // the editor screen changes between showings
    con_goto(9, 30);
    con_save_screen(changed_before);
    help_show(editor_key_summary());
    con_save_screen(changed_after);
  });
  expect_summary(s);
  EXPECT_EQ(help_ready, 1);
  EXPECT_EQ(s.cursor_row(), 23);
  EXPECT_EQ(s.cursor_col(), 48);

  s.keys("x");
  expect_summary(s);
  EXPECT_EQ(s.cursor_row(), 23);
  EXPECT_EQ(s.cursor_col(), 45);

  s.keys("<F1>");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(editor_after, editor_before);
  EXPECT_EQ(changed_after, changed_before);
  EXPECT_NE(changed_before, editor_before);
}

TEST(Help, NotDrawnAgainInALaterSongOfTheSameRun) {
  Session s(text_profile, [] {
    editor_image = std::make_unique<ScreenImage>();
    help_image = std::make_unique<ScreenImage>();
    help_show(editor_key_summary());
    song_reset();
    // Had the summary been drawn again, this stray text would be gone.
    (*help_image)[0] = '!';
    help_show(editor_key_summary());
  });
  s.keys("a");
  EXPECT_EQ(s.char_at(0, 0), '!');
}

TEST(Help, ClosingKeyIsTakenWhole) {
  // The closing key does nothing else: not even the second half of an
  // extended key reaches the next question.
  for (const char* closing : {"q", "<F1>", "<Up>", "<Esc>", "<Del>", "+"}) {
    SCOPED_TRACE(closing);
    int16_t answer = -1;
    int16_t stored = -1;
    Session s(text_profile, [&] {
      editor_image = std::make_unique<ScreenImage>();
      help_image = std::make_unique<ScreenImage>();
      help_show(editor_key_summary());
      stored = prompt_read("%d", &answer);
    });
    s.keys(closing);
    s.keys("7<Enter>");
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(answer, 7);
  }
}

TEST(Help, InTheEditorTheClosingKeyIsNotActedOn) {
  Session s(text_profile);  // the main menu obtains the images
  s.keys("1 t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter>");
  s.keys("<F5> + + +");
  std::string indicator = s.text_at(0, 0, 11);
  s.keys("? <F1>");  // F1 would select the whole note
  EXPECT_EQ(s.text_at(0, 0, 11), indicator);
  EXPECT_EQ(s.char_at(13, 12), 0xB0);
  s.keys("B 1<Enter>");
  EXPECT_EQ(block_start, 1);
  EXPECT_EQ(s.text_at(0, 22, 14), "Define start 1");
  s.keys("/ <Ins>");  // Ins would ask where to insert
  EXPECT_EQ(s.row_text(20), "");
  EXPECT_EQ(s.row_text(21), "");
  EXPECT_EQ(s.char_at(13, 12), 0xB0);
}

TEST(Help, WithoutItsImagesTheSummaryIsNotShown) {
  // The builds without the summary obtain no images.
  Session s(compact_profile, [] {
    con_goto(5, 5);
    con_puts("stave");
    help_show(editor_key_summary());
  });
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.row_text(5), "     stave");
  EXPECT_EQ(help_ready, 0);
}

}  // namespace
