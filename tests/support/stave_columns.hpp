// SPDX-License-Identifier: MIT
#pragma once
// Stave columns read off the screen as text, rows `top` to the stave's bottom, to compare
// with what the renderer should have drawn there.
#include <string>

#include "console/console.hpp"
#include "screen/stave.hpp"
#include "tests/support/session.hpp"

inline std::string column(int c, int top = 1) {
  std::string text;
  for (int r = top; r <= STAVE_BOTTOM_ROW; ++r) {
    text.push_back(static_cast<char>(con_screen().cells[static_cast<size_t>(r)][static_cast<size_t>(c)].ch));
  }
  return text;
}

// The same, read while a session runs the program.
inline std::string column(const Session&, int c, int top = 1) { return column(c, top); }

inline std::string empty_column(int top = 1) {
  std::string text;
  for (int r = top; r <= STAVE_BOTTOM_ROW; ++r) text.push_back(static_cast<char>(stave_template[r]));
  return text;
}
