// SPDX-License-Identifier: MIT
// The key summary: drawn the first time it is asked for and kept as a screen
// image; later showings copy the image. The editor screen is kept as an image
// meanwhile, so nothing of the stave has to be redrawn afterwards.
#include "screen/key_summary.hpp"

#include <cstdint>

#include "console/console.hpp"
#include "screen/geometry.hpp"
#include "state/state.hpp"

namespace {

struct HelpText {
  int16_t row;
  int16_t col;
  const char* text;
};

// The summary, row by row and left to right. Rows 2 and 10 stay empty;
// keys added since take places its screen left blank: row 17 under the
// other controls, and row 23 beside "...Hit Any Key..." and row 24 under it
// for the keys that edit the song where the mark stands.
constexpr HelpText help_texts[] = {
    {0, 35, "*Set Key*"},
    {1, 0, "S - set sharp (key)"},
    {1, 31, "F - set flat (key)"},
    {1, 58, "N - set natural (key)"},
    {3, 32, "*Note Selection*"},
    {4, 6, "-Cursor-"},
    {4, 36, "-Duration-"},
    {4, 65, "-Modifiers-"},
    {5, 0, "up arrow - up a step"},
    {5, 36, "F1 - whole"},
    {5, 65, "F2 - dotted"},
    {6, 0, "dn arrow - down a step"},
    {6, 36, "F3 - half"},
    {6, 65, "F4 - sharp"},
    {7, 0, "PgUp - to top line"},
    {7, 36, "F5 - quarter"},
    {7, 65, "F6 - natural"},
    {8, 0, "PgDn - to bottom line"},
    {8, 36, "F7 - eighth"},
    {8, 65, "F8 - flat"},
    {9, 0, "+ - enter note"},
    {9, 36, "F9 - 16th,(shift)32d"},
    {9, 65, "F10 - rest"},
    {11, 32, "*Other Controls*"},
    {12, 6, "Q - quit editing, to menu"},
    {12, 45, "Esc - discard, start over"},
    {13, 6, "P - play song so far"},
    {13, 45, "C - clear stave, continue"},
    {14, 6, "O - change octave"},
    {14, 45, "T - change time signature"},
    {15, 6, "M - force measure end"},
    {15, 45, "? - help (this screen)"},
    {16, 6, "space - hear a note (test)"},
    {16, 45, "| - draw vertical divider"},
    {17, 6, "Alt+Z - suspend to the shell"},
    {17, 45, "Ctrl+O - open, Ctrl+S - save song"},
    {18, 35, "*Editing*"},
    {19, 3, "left arrow - back 1, decrease count"},
    {19, 42, "right arrow - ahead 1, increase count"},
    {20, 3, "Ctrl+left arrow - skip back 1"},
    {20, 42, "Ctrl+right arrow - skip ahead 1"},
    {21, 3, "B - set beginning of defined block"},
    {21, 42, "E - set end of defined block"},
    {22, 3, "Ins - insert defined block"},
    {22, 42, "Del - delete defined block"},
    {23, 3, "I - insert note before mark"},
    {23, 50, "D - delete note at mark"},
    {24, 3, "Ctrl+L - draw stave from song"},
    // Last, so that the cursor waits after it.
    {23, 31, "...Hit Any Key..."},
};

// The key that closes the summary is taken whole: an extended key arrives as
// 0 and then its scan code, and a scan code left behind would be read as a
// typed character by the next question.
void take_closing_key() {
  if (con_getch() == 0) con_getch();
}

}  // namespace

void help_draw() {
  con_clear();
  for (const HelpText& t : help_texts) {
    con_goto(t.row, t.col);
    con_puts(t.text);
  }
}

void key_summary_hint() {
  if (!build_profile->has_help) return;
  con_goto(HELP_HINT_ROW, HELP_HINT_COL);
  con_puts("Hit ? for help");
}

void help_show() {
  // The images exist only in the build with the summary.
  if (!editor_image || !help_image) return;
  con_save_screen(*editor_image);
  if (help_ready == 0) {
    help_draw();
    con_save_screen(*help_image);
    help_ready = 1;
  } else {
    con_restore_screen(*help_image);
    con_goto(23, 45);
  }
  take_closing_key();
  con_restore_screen(*editor_image);
}
