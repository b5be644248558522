// SPDX-License-Identifier: MIT
#pragma once
// The graphics screen as pixels: 640 x 200, one bit a pixel, the 80 x 25
// cells of the screen model drawn as 8 x 8 glyphs.
#include <array>
#include <cstddef>
#include <cstdint>

#include "console/screen.hpp"

inline constexpr int PICTURE_WIDTH = SCREEN_COLS * 8;   // 640
inline constexpr int PICTURE_HEIGHT = SCREEN_ROWS * 8;  // 200
inline constexpr int PICTURE_ROW_BYTES = PICTURE_WIDTH / 8;

using GlyphTable = std::array<uint8_t, 1024>;  // 128 glyphs of 8 bytes, top row first

// 80 bytes a pixel row, rows from the top; in each byte the most significant
// bit is the leftmost pixel, a set bit a lit one.
struct Picture {
  std::array<uint8_t, PICTURE_ROW_BYTES * PICTURE_HEIGHT> bits{};
  bool lit(int x, int y) const {
    return (bits[static_cast<std::size_t>(y * PICTURE_ROW_BYTES + x / 8)] >> (7 - x % 8)) & 1;
  }
};

// Draws every cell's character: codes 0-127 from low_glyphs, 128-255 from
// high_glyphs. The picture has one colour, so attributes do not change it.
Picture render_picture(const Screen& screen, const GlyphTable& low_glyphs, const GlyphTable& high_glyphs);

// Where the picture goes in a window of out_w x out_h pixels: as large as
// fits with the shape of a 4:3 display, centred, black bars on the rest.
struct PicturePlace {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PicturePlace&, const PicturePlace&) = default;
};
PicturePlace picture_place(int out_w, int out_h);
