// SPDX-License-Identifier: MIT
#pragma once
// The screen model drawn with curses: only changed cells are sent, the
// terminal cursor stands where the console cursor stands, and a terminal
// smaller than the screen shows a notice until it is large enough.
// Needs curses started (newterm) before start().
#include "console/screen.hpp"
#include "platform/terminal/cell_look.hpp"

// The second line of the notice of a window too small.
inline constexpr const char* SIZE_NOTICE_LEAVE = "To leave, press q, Esc or Ctrl+C (unsaved notes are kept).";

class CursesDisplay {
 public:
  // utf8: the locale's character set is UTF-8, so code page 437 is shown as
  // its Unicode equivalents; otherwise as line drawing or plain ASCII.
  void start(bool utf8);

  // The screen model to show, as it is now; draw() shows it.
  void want(const Screen& screen) { wanted_ = screen; }
  void draw();
  // Follows a change of the window's size, redrawing everything.
  void resized();
  // Everything is drawn again next time (after a mode change, or a stop).
  void redraw_all() { full_redraw_ = true; }
  // While the window is too small, keys are not for the program (but for
  // leaving it).
  bool too_small() const { return too_small_; }

 private:
  void draw_size_notice();
  void put_cell(int row, int col, Cell cell);
  short colour_pair(uint8_t attribute, const CellLook& look);

  bool utf8_ = false;
  TerminalColours colours_{};
  bool too_small_ = false;
  bool full_redraw_ = true;
  Screen wanted_{};  // the screen model as last presented
  Screen shown_{};   // what the terminal shows
  short pair_of_[128] = {};  // colour pair of each attribute (without blink), 0 until made
  short next_pair_ = 1;
};
