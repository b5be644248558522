#pragma once
// Stave columns read off the screen as text, rows `top` to the stave's bottom, to compare
// with what the renderer should have drawn there.
#include <string>

#include "stave/stave.hpp"
#include "tests/support/session.hpp"

inline std::string column(const Session& s, int c, int top = 1) {
  std::string text;
  for (int r = top; r <= STAVE_BOTTOM_ROW; ++r) text.push_back(static_cast<char>(s.char_at(r, c)));
  return text;
}

inline std::string empty_column(int top = 1) {
  std::string text;
  for (int r = top; r <= STAVE_BOTTOM_ROW; ++r) text.push_back(static_cast<char>(stave_template[r]));
  return text;
}
