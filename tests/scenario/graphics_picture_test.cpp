// SPDX-License-Identifier: MIT
// What the graphics build's window shows: the screen as the program last
// presented it, drawn with the window's built-in glyphs and the note font the
// program loaded.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/window/builtin_font.hpp"
#include "platform/window/picture.hpp"
#include "state/state.hpp"
#include "screen/note_font.hpp"
#include "tests/support/session.hpp"

namespace {

using CellPixels = std::array<uint8_t, 8>;

// A new song in the whole program: treble clef, 4/4, tempo 6.
constexpr const char* NEW_SONG = "1 t <Enter> <Enter> 4 <Enter> 4 <Enter> 6 <Enter>";

Picture shown(const Session& s) {
  EXPECT_NE(note_font, nullptr);
  return render_picture(s.display().last_presented, builtin_font, *note_font);
}

CellPixels pixels_of(const Picture& p, int row, int col) {
  CellPixels rows{};
  for (int y = 0; y < 8; ++y) {
    uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) bits = static_cast<uint8_t>((bits << 1) | (p.lit(col * 8 + x, row * 8 + y) ? 1 : 0));
    rows[static_cast<size_t>(y)] = bits;
  }
  return rows;
}

CellPixels glyph(uint8_t code) {
  const auto& table = code < 128 ? builtin_font : *note_font;
  CellPixels rows{};
  for (size_t y = 0; y < 8; ++y) rows[y] = table[static_cast<size_t>(code & 0x7F) * 8 + y];
  return rows;
}

struct Shows {
  int row, col;
  std::string text;  // one character a cell; \x81 and the like for font codes
};

void expect_shows(const Picture& p, const std::vector<Shows>& cells) {
  for (const Shows& c : cells) {
    for (size_t i = 0; i < c.text.size(); ++i) {
      int col = c.col + static_cast<int>(i);
      auto code = static_cast<uint8_t>(c.text[i]);
      EXPECT_EQ(pixels_of(p, c.row, col), glyph(code)) << "cell " << c.row << "," << col << " should show " << int(code);
    }
  }
}

TEST(GraphicsPicture, HalfNoteOnRowTwoHasItsStemOnRowOneAndTheScrollCarriesBoth) {
  Session s(graphics_profile);
  s.keys(NEW_SONG);
  s.keys("<PgUp> <Up> <Up> <Up> <F9> + + + + + + + + <F3>");  // clear of the indicator's columns
  ASSERT_EQ(mark_row, 2);
  const int col = mark_col;
  s.keys("+");
  expect_shows(shown(s), {{1, col, "\x89"}, {2, col, "\x81"}});

  // 16th notes after it on the same row until the note area has scrolled.
  s.keys("<F9>");
  for (int i = 0; i < 40 && mark_col < 70; ++i) s.keys("+");
  s.keys("+ + +");
  Picture p = shown(s);
  int now = -1;
  for (int c = 0; c < col; ++c) {
    if (pixels_of(p, 2, c) == glyph(0x81)) now = c;
  }
  ASSERT_GT(now, 10) << "the half note's head has not moved left, or has left the note area";
  // The 16th before it moved as far: the picture is shifted, not redrawn.
  expect_shows(p, {{1, now, "\x89"}, {2, now, "\x81"}, {1, now - 2, "\x8B"}, {2, now - 2, "\x84"}});
}

TEST(GraphicsPicture, IndicatorShowsTheNoteTheDotAndTheRest) {
  struct Case {
    const char* keys;
    std::vector<Shows> cells;
  };
  const Case cases[] = {
      {"<F7>", {{0, 0, "         \x8A "}, {1, 0, " eighth  \x83 "}, {2, 0, "           "}}},
      {"<F9> <F2>", {{0, 0, " dotted  \x8B "}, {1, 0, " 16th    \x84 "}}},
      {"<S-F9> <F2>", {{0, 1, "dotted"}, {0, 9, "\x8F"}, {1, 9, "\x84"}}},
      {"<F1>", {{0, 0, "           "}, {1, 0, " whole   O "}}},
      {"<F5> <F10>", {{0, 9, " "}, {1, 1, "quarter"}, {1, 9, " "}, {2, 0, " rest    \x8C "}}},
      {"<F3> <F8>", {{0, 9, "\x89"}, {1, 9, "\x81"}, {2, 0, " flat      "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(graphics_profile);
    s.keys(NEW_SONG);
    s.keys(c.keys);
    expect_shows(shown(s), c.cells);
  }
}

TEST(GraphicsPicture, AfterARestIsEnteredTheIndicatorIsBlankAfterANoteItKeepsTheNote) {
  struct Case {
    const char* keys;
    std::vector<Shows> cells;
  };
  const Case cases[] = {
      {"<F7> <F10> +", {{0, 0, "           "}, {1, 0, "           "}, {2, 0, "           "}}},
      {"<F7> <F2> <F4> +", {{0, 0, "         \x8A "}, {1, 0, " eighth  \x83 "}, {2, 0, "           "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(graphics_profile);
    s.keys(NEW_SONG);
    s.keys(c.keys);
    expect_shows(shown(s), c.cells);
  }
}

}  // namespace
