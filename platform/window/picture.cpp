// SPDX-License-Identifier: MIT
#include "platform/window/picture.hpp"

#include <cstddef>

Picture render_picture(const Screen& screen, const GlyphTable& low_glyphs, const GlyphTable& high_glyphs) {
  Picture picture;
  for (std::size_t row = 0; row < SCREEN_ROWS; ++row) {
    for (std::size_t col = 0; col < SCREEN_COLS; ++col) {
      uint8_t ch = screen.cells[row][col].ch;
      const GlyphTable& table = ch < 128 ? low_glyphs : high_glyphs;
      // Codes 128-255 drop their top bit to index high_glyphs: code 130 takes glyph 2, bytes
      // 16-23.
      std::size_t glyph = static_cast<std::size_t>(ch & 0x7F) * 8;
      for (std::size_t y = 0; y < 8; ++y) {
        // A cell is 8 pixels wide, so each of its pixel rows is exactly one byte of the picture
        // row.
        picture.bits[(row * 8 + y) * PICTURE_ROW_BYTES + col] = table[glyph + y];
      }
    }
  }
  return picture;
}

PicturePlace picture_place(int out_w, int out_h) {
  // A window narrower than 4:3 fills its width: 800 x 900 gives 800 x 600, placed at y 150.
  const bool width_bound = out_w * 3 <= out_h * 4;
  PicturePlace place{0, 0, width_bound ? out_w : out_h * 4 / 3, width_bound ? out_w * 3 / 4 : out_h};
  place.x = (out_w - place.w) / 2;
  place.y = (out_h - place.h) / 2;
  return place;
}
