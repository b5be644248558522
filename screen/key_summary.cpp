// SPDX-License-Identifier: MIT
// The key summary: drawn the first time it is asked for and kept as a screen
// image; later showings copy the image. The editor screen is kept as an image
// meanwhile, so nothing of the stave has to be redrawn afterwards.
#include "screen/key_summary.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "console/console.hpp"
#include "screen/geometry.hpp"
#include "state/state.hpp"

namespace {

// The summary's own texts: the headings, the suspend key (the console
// takes it wherever a key is awaited, so it has no row in the editor's
// table) and the closing line. Rows 2, 10, 17 and 24 were left empty, and
// row 23 held the closing line alone; the editor's keys added since stand
// there.
constexpr KeySummaryLine headings[] = {
    {0, 35, "*Set Key*"},
    {3, 32, "*Note Selection*"},
    {4, 6, "-Cursor-"},
    {4, 36, "-Duration-"},
    {4, 65, "-Modifiers-"},
    {11, 32, "*Other Controls*"},
    {17, 6, "Alt+Z - suspend to the shell"},
    {18, 35, "*Editing*"},
};
// Written last, so that the console cursor stands after it.
constexpr KeySummaryLine closing{23, 31, "...Hit Any Key..."};
// Where the console cursor is put at later showings.
constexpr int16_t CLOSING_KEY_ROW = 23, CLOSING_KEY_COL = 45;

// The key that closes the summary is taken whole: an extended key arrives as
// 0 and then its scan code, and a scan code left behind would be read as a
// typed character by the next question.
void take_closing_key() {
  if (con_getch() == 0) con_getch();
}

}  // namespace

void help_draw(std::span<const KeySummaryLine> key_lines) {
  con_clear();
  // Row by row, left to right.
  std::vector<KeySummaryLine> lines(std::begin(headings), std::end(headings));
  lines.insert(lines.end(), key_lines.begin(), key_lines.end());
  std::stable_sort(lines.begin(), lines.end(), [](const KeySummaryLine& a, const KeySummaryLine& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  lines.push_back(closing);
  for (const KeySummaryLine& line : lines) {
    con_goto(line.row, line.col);
    con_puts(line.text);
  }
}

void key_summary_hint() {
  if (!build_profile->has_help) return;
  con_goto(HELP_HINT_ROW, HELP_HINT_COL);
  con_puts("Hit ? for help");
}

void help_show(std::span<const KeySummaryLine> key_lines) {
  // The images exist only in the build with the summary.
  if (!editor_image || !help_image) return;
  con_save_screen(*editor_image);
  if (help_ready == 0) {
    help_draw(key_lines);
    con_save_screen(*help_image);
    help_ready = 1;
  } else {
    con_restore_screen(*help_image);
    con_goto(CLOSING_KEY_ROW, CLOSING_KEY_COL);
  }
  take_closing_key();
  con_restore_screen(*editor_image);
}
