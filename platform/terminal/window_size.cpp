// SPDX-License-Identifier: MIT
#include "platform/terminal/window_size.hpp"

#include <algorithm>
#include <cstdio>

// Two ints of at most 11 characters each, plus the six fixed ones, fit the 32 bytes; 25 rows by 80
// columns gives ESC [8;25;80t.
std::string window_size_request(WindowSize size) {
  char bytes[32];
  std::snprintf(bytes, sizeof bytes, "\x1b[8;%d;%dt", size.rows, size.cols);
  return bytes;
}

std::string WindowGrowth::grow(WindowSize now, WindowSize needed) {
  // Cleared before any early return, so a window that already fits leaves nothing to give back.
  asked_ = false;
  // A terminal that tells no size cannot be given a sensible one back.
  if (now.rows <= 0 || now.cols <= 0) return {};
  if (now.rows >= needed.rows && now.cols >= needed.cols) return {};
  asked_ = true;
  found_ = now;
  // Each side is grown on its own: found at 20x100 and needing 25x80, the window is asked for
  // 25x100.
  wanted_ = WindowSize{std::max(now.rows, needed.rows), std::max(now.cols, needed.cols)};
  return window_size_request(wanted_);
}

std::string WindowGrowth::give_back_bytes(WindowSize now) const {
  if (!asked_ || now != wanted_) return {};
  return window_size_request(found_);
}

std::string WindowGrowth::give_back(WindowSize now) {
  std::string bytes = give_back_bytes(now);
  asked_ = false;
  return bytes;
}

bool leaves_small_window(KeyEvent key) {
  // Only the character code is checked, so the scan code does not matter.
  switch (key.char_code) {
    case 3:   // Ctrl+C
    case 27:  // Esc
    case 'q':
    case 'Q':
      return true;
    default:
      return false;
  }
}
