// SPDX-License-Identifier: MIT
#include "platform/terminal/cell_look.hpp"

namespace {

// CGA colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's ANSI order (black, red, green, yellow, blue, magenta, cyan,
// white), which curses' COLOR_ numbers follow.
constexpr short cga_to_terminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr short TERMINAL_BLACK = 0;
constexpr short TERMINAL_WHITE = 7;

}  // namespace

CellLook cell_look(uint8_t attribute, TerminalColours can) {
  CellLook look;
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  bool bright = (fg & 8) != 0;
  look.blink = (attribute & 0x80) != 0;
  if (!can.colours) {
    look.reverse = bg != 0;
    look.bold = bright;
    return look;
  }
  look.bold = bright && !can.bright_colours;
  short terminal_fg = static_cast<short>(cga_to_terminal[fg & 7] + (bright && can.bright_colours ? 8 : 0));
  short terminal_bg = cga_to_terminal[bg];
  if (can.default_colours) {
    if (fg == 7) terminal_fg = -1;
    if (bg == 0) terminal_bg = -1;
  }
  if (terminal_fg == -1 && terminal_bg == -1) return look;
  if (!can.default_colours && terminal_fg == TERMINAL_WHITE && terminal_bg == TERMINAL_BLACK) return look;
  look.coloured = true;
  look.fg = terminal_fg;
  look.bg = terminal_bg;
  return look;
}
