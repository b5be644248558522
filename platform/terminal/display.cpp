// SPDX-License-Identifier: MIT
#include "platform/terminal/display.hpp"

// Must come before curses.h so that cchar_t, setcchar and mvwadd_wch are declared.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/terminal/cp437.hpp"

// The cell looks speak the terminal's colour numbers, as curses does.
static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 && COLOR_BLUE == 4 &&
              COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7);

void CursesDisplay::start(bool utf8) {
  utf8_ = utf8;
  if (has_colors()) {
    // Default colours are only asked for when start_color succeeded.
    colours_.colours = start_color() == OK;
    colours_.default_colours = colours_.colours && use_default_colors() == OK;
  }
  colours_.bright_colours = COLORS >= 16;
  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
}

void CursesDisplay::resized() {
  winsize size{};
  // The window size is read from the terminal itself; only a successful, non-zero answer resizes
  // curses, otherwise its current LINES and COLS are kept.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
  full_redraw_ = true;
  draw();
}

void CursesDisplay::draw() {
  if (too_small_) {
    draw_size_notice();
    return;
  }
  // changed records whether anything must be sent; a full redraw erases the window and clearok
  // makes curses repaint the whole terminal rather than its own idea of it.
  bool changed = full_redraw_;
  if (full_redraw_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLS; ++c) {
      Cell cell = wanted_.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      Cell& shown = shown_.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // Comparing with shown_ is what keeps output to the changed cells.
      if (!full_redraw_ && cell == shown) continue;
      put_cell(r, c, cell);
      shown = cell;
      changed = true;
    }
  }
  full_redraw_ = false;
  // The cursor is clamped into the screen: row -3 becomes 0, and a column past the last becomes
  // SCREEN_COLS - 1.
  int row = std::min<int>(std::max<int>(wanted_.cursor_row, 0), SCREEN_ROWS - 1);
  int col = std::min<int>(std::max<int>(wanted_.cursor_col, 0), SCREEN_COLS - 1);
  // With no cell changed and the cursor where it was, nothing is sent at all.
  if (!changed && row == shown_.cursor_row && col == shown_.cursor_col) return;
  shown_.cursor_row = static_cast<int16_t>(row);
  shown_.cursor_col = static_cast<int16_t>(col);
  wmove(stdscr, row, col);
  // wnoutrefresh and doupdate send all changes and the cursor move in one batch.
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesDisplay::draw_size_notice() {
  char notice[120];
  std::snprintf(notice, sizeof notice, "Please make the window at least %d x %d (now %d x %d)", SCREEN_COLS,
                SCREEN_ROWS, COLS, LINES);
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, notice, COLS);
  // A window that cannot grow (a fixed-size terminal, a remote login) must
  // not hold the user: the way out is on the notice.
  if (LINES > 1) mvwaddnstr(stdscr, 1, 0, SIZE_NOTICE_LEAVE, COLS);
  wmove(stdscr, 0, 0);
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  full_redraw_ = true;  // everything again once it is large enough
}

void CursesDisplay::put_cell(int row, int col, Cell cell) {
  CellLook look = cell_look(cell.attr, colours_);
  attr_t attrs = A_NORMAL;
  if (look.blink) attrs |= A_BLINK;
  if (look.bold) attrs |= A_BOLD;
  if (look.reverse) attrs |= A_REVERSE;
  // Pair 0 is curses' default pair, the terminal's own colours.
  short pair = look.coloured ? colour_pair(cell.attr, look) : 0;
  if (utf8_) {
    // setcchar takes a null-terminated wide string, so the one Unicode character is followed by 0.
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_unicode(cell.ch)), 0};
    cchar_t shown{};
    setcchar(&shown, glyph, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &shown);
  } else {
    char acs = cp437_acs(cell.ch);
    chtype glyph = acs != 0 ? NCURSES_ACS(acs) : static_cast<chtype>(static_cast<unsigned char>(cp437_ascii(cell.ch)));
    mvwaddch(stdscr, row, col, glyph | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

// Pairs are made as attributes are first shown; when the terminal has no
// pairs left, the terminal's own colours.
short CursesDisplay::colour_pair(uint8_t attribute, const CellLook& look) {
  // Indexed without the blink bit, since blink is drawn as A_BLINK: attributes 0x9F and 0x1F share
  // pair_of_[0x1F].
  short& made = pair_of_[attribute & 0x7F];
  if (made == 0) {
    // When pairs run out, made stays 0, so every later call for this attribute returns 0 too.
    if (next_pair_ >= COLOR_PAIRS) return 0;
    made = next_pair_++;
    init_pair(made, look.fg, look.bg);
  }
  return made;
}
