// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/picture.hpp"

namespace {

// Two fonts whose every glyph is different and easy to tell apart: each row
// of glyph k holds k, or k with its top bit inverted in the high font.
GlyphTable numbered_font(uint8_t flip) {
  GlyphTable table{};
  for (size_t k = 0; k < 128; ++k) {
    for (size_t y = 0; y < 8; ++y) table[k * 8 + y] = static_cast<uint8_t>((k ^ flip) + y * 16);
  }
  return table;
}

const GlyphTable LOW = numbered_font(0x00);
const GlyphTable HIGH = numbered_font(0x80);

// The 8 x 8 pixels of one cell, row by row, as bytes.
std::vector<uint8_t> cell_pixels(const Picture& p, int row, int col) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < 8; ++y) {
    uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) bits = static_cast<uint8_t>((bits << 1) | (p.lit(col * 8 + x, row * 8 + y) ? 1 : 0));
    rows.push_back(bits);
  }
  return rows;
}

std::vector<uint8_t> glyph(const GlyphTable& table, uint8_t code) {
  return {table.begin() + (code & 0x7F) * 8, table.begin() + (code & 0x7F) * 8 + 8};
}

TEST(WindowPicture, ACellShowsExactlyItsGlyphFromTheFontOfItsCode) {
  struct Case {
    int row, col;
    uint8_t ch, attr;
    const GlyphTable& font;
  };
  const Case cases[] = {
      {0, 0, 'A', 7, LOW},        {24, 79, 0x7F, 7, LOW},     {12, 40, 0x80, 7, HIGH},
      {3, 79, 0xFF, 7, HIGH},     {24, 0, 0x01, 7, LOW},      {7, 9, 0x84, 0, HIGH},  // attribute 0 still shows
      {1, 1, 0x00, 7, LOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.ch) << " at " << c.row << "," << c.col);
    Screen screen;
    for (auto& line : screen.cells) {
      for (Cell& cell : line) cell = Cell{0, 7};  // code 0: the glyph with rows 0x00, 0x10, ...
    }
    screen.cells[static_cast<size_t>(c.row)][static_cast<size_t>(c.col)] = Cell{c.ch, c.attr};
    Picture p = render_picture(screen, LOW, HIGH);
    EXPECT_EQ(cell_pixels(p, c.row, c.col), glyph(c.font, c.ch));
    // Every other cell keeps the glyph of code 0.
    for (int r = 0; r < SCREEN_ROWS; ++r) {
      for (int col = 0; col < SCREEN_COLS; ++col) {
        if (r == c.row && col == c.col) continue;
        ASSERT_EQ(cell_pixels(p, r, col), glyph(LOW, 0)) << r << "," << col;
      }
    }
  }
}

TEST(WindowPicture, PixelsLieInRowsOf80BytesMostSignificantBitLeftmost) {
  Screen screen;
  for (auto& line : screen.cells) {
    for (Cell& cell : line) cell = Cell{' ', 7};
  }
  GlyphTable low{};
  low[size_t{'#'} * 8 + 2] = 0x81;  // row 2 of '#': leftmost and rightmost pixel
  screen.cells[1][2].ch = '#';
  Picture p = render_picture(screen, low, HIGH);
  EXPECT_EQ(p.bits[(8 + 2) * 80 + 2], 0x81);
  EXPECT_TRUE(p.lit(16, 10));
  EXPECT_TRUE(p.lit(23, 10));
  EXPECT_FALSE(p.lit(17, 10));
  int lit = 0;
  for (int y = 0; y < PICTURE_HEIGHT; ++y) {
    for (int x = 0; x < PICTURE_WIDTH; ++x) lit += p.lit(x, y) ? 1 : 0;
  }
  EXPECT_EQ(lit, 2);
}

}  // namespace

namespace {

TEST(WindowPicture, IsPlacedWithTheShapeOfA4To3DisplayCentred) {
  struct Case {
    int out_w, out_h;
    PicturePlace place;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},     // exactly 4:3
      {1920, 1080, {240, 0, 1440, 1080}}, // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},    // tall: bars above and below
      {641, 480, {0, 0, 640, 480}},       // odd pixel left over
      {0, 0, {0, 0, 0, 0}},               // minimised
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picture_place(c.out_w, c.out_h), c.place) << c.out_w << "x" << c.out_h;
  }
}

}  // namespace
