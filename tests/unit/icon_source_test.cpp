// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/icongen/icon_source.hpp"

namespace {

// The palette's "none" entry reads as argb 0 and six-digit colours gain an opaque FF alpha, so
// "10203F" becomes 0xFF10203F; the comment line and the blank line before the picture add nothing,
// and the pixels run row by row.
TEST(IconSource, ReadsThePaletteAndThePixelsRowByRow) {
  const IconSource icon = parse_icon_source(
      "; a comment\n"
      "colour . none\n"
      "colour a 10203F\n"
      "colour b ffffff\n"
      "\n"
      "a.b\n"
      "bba\n");
  EXPECT_EQ(icon.width, 3);
  EXPECT_EQ(icon.height, 2);
  EXPECT_EQ(icon.argb, (std::vector<uint32_t>{0xFF10203F, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF10203F}));
}

TEST(IconSource, AFaultIsToldWithItsLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"colour a 123\na\n", "line 1: a colour is RRGGBB or none: 123"},
      {"colour a 12345g\na\n", "line 1: a colour is RRGGBB or none: 12345g"},
      {"colour a\na\n", "line 1: expected \"colour C RRGGBB\""},
      {"colour a 000000\ncolour a ffffff\na\n", "line 2: colour 'a' given twice"},
      {"colour a 000000\naa\na\n", "line 3: every row must be 2 pixels wide"},
      {"colour a 000000\naa\n\n", "line 3: every row must be 2 pixels wide"},
      {"colour a 000000\nab\n", "line 2: 'b' is no colour of the palette"},
      {"; only a comment\ncolour a 000000\n", "line 2: no picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      parse_icon_source(c.source);
      // Only a std::runtime_error is caught, so any other exception also fails the test.
      ADD_FAILURE() << "read without complaint";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(IconSource, TheSvgDrawsEachRunOfAColourOnceAndLeavesClearPixelsOut) {
  // Row 0 "aab." gives a run of a (x 0, width 2) and one of b (x 2, width 1); row 1 "..bb" gives b
  // at x 2, width 2.
  const IconSource icon = parse_icon_source("colour . none\ncolour a 102030\ncolour b ffffff\naab.\n..bb\n");
  const std::string svg = icon_svg(icon);
  EXPECT_NE(svg.find("viewBox=\"0 0 4 2\""), std::string::npos) << svg;
  const std::vector<std::string> rects = {
      "<rect x=\"0\" y=\"0\" width=\"2\" height=\"1\" fill=\"#102030\"/>",
      "<rect x=\"2\" y=\"0\" width=\"1\" height=\"1\" fill=\"#ffffff\"/>",
      "<rect x=\"2\" y=\"1\" width=\"2\" height=\"1\" fill=\"#ffffff\"/>",
  };
  size_t at = 0;
  for (const std::string& rect : rects) {
    // Each search starts at the last match, so the rects must also appear in this order.
    at = svg.find(rect, at);
    EXPECT_NE(at, std::string::npos) << rect << "\nin:\n" << svg;
  }
  size_t count = 0;
  // Counting every "<rect" shows that no extra rect exists, such as one for the clear pixels.
  for (size_t i = svg.find("<rect"); i != std::string::npos; i = svg.find("<rect", i + 1)) ++count;
  EXPECT_EQ(count, rects.size());
}

}  // namespace
