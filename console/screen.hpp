// SPDX-License-Identifier: MIT
#pragma once
// The screen model: the only screen the program has. 80 x 25 cells of a
// code-page-437 character and a CGA attribute, the console cursor, the video
// mode and the fill attribute used for blanking. Backends render it.
#include <array>
#include <cstdint>

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;
inline constexpr uint8_t DEFAULT_ATTR = 7;  // light grey on black

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = DEFAULT_ATTR;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Screen {
  std::array<std::array<Cell, SCREEN_COLS>, SCREEN_ROWS> cells{};  // [row][col]
  int16_t cursor_row = 0;           // console cursor, 0-24
  int16_t cursor_col = 0;           // console cursor, 0-79
  uint8_t video_mode = 0;           // mode last set by con_set_mode
  uint8_t fill_attr = DEFAULT_ATTR; // attribute of every blanked cell
};

// A screen image as the text display's first page holds it: 2000 cells row by
// row, each as its character byte followed by its attribute byte.
inline constexpr int SCREEN_IMAGE_BYTES = SCREEN_ROWS * SCREEN_COLS * 2;
using ScreenImage = std::array<uint8_t, SCREEN_IMAGE_BYTES>;

// The glyphs of codes 128-255 in graphics mode: 8 bytes a glyph, top row
// first, the most significant bit the leftmost pixel.
using NoteFontTable = std::array<uint8_t, 1024>;
