// SPDX-License-Identifier: MIT
// Code page 437 on the terminal: the glyph of each code, and the stand-ins
// for terminals without UTF-8.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/terminal/cp437.hpp"

TEST(TerminalCp437, GlyphsOfTheStaveAndTheControlRange) {
  struct Spot {
    uint8_t code;
    char32_t unicode;
    std::string utf8;
  };
  const Spot spots[] = {
      {0x00, U' ', " "},
      {0x01, U'\u263A', "\xe2\x98\xba"},  // ☺ half note
      {0x02, U'\u263B', "\xe2\x98\xbb"},  // ☻ quarter note
      {0x16, U'\u25AC', "\xe2\x96\xac"},  // ▬ whole rest
      {0x1E, U'\u25B2', "\xe2\x96\xb2"},  // ▲
      {0x1F, U'\u25BC', "\xe2\x96\xbc"},  // ▼
      {0x41, U'A', "A"},
      {0x7F, U'\u2302', "\xe2\x8c\x82"},  // ⌂
      {0x82, U'\u00E9', "\xc3\xa9"},      // é
      {0xB0, U'\u2591', "\xe2\x96\x91"},  // ░
      {0xB3, U'\u2502', "\xe2\x94\x82"},  // │ divider
      {0xC9, U'\u2554', "\xe2\x95\x94"},  // ╔
      {0xDB, U'\u2588', "\xe2\x96\x88"},  // █
      {0xE1, U'\u00DF', "\xc3\x9f"},      // ß
      {0xFA, U'\u00B7', "\xc2\xb7"},      // · dot
      {0xFC, U'\u207F', "\xe2\x81\xbf"},  // ⁿ natural
      {0xFE, U'\u25A0', "\xe2\x96\xa0"},  // ■ half rest
      {0xFF, U'\u00A0', "\xc2\xa0"},
  };
  for (const Spot& s : spots) {
    EXPECT_EQ(cp437_unicode(s.code), s.unicode) << int{s.code};
    EXPECT_EQ(cp437_utf8(s.code), s.utf8) << int{s.code};
  }
}

TEST(TerminalCp437, EveryCodeHasItsOwnGlyph) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    auto c = static_cast<uint8_t>(code);
    EXPECT_TRUE(seen.insert(cp437_unicode(c)).second) << "code " << code << " repeats a glyph";
    EXPECT_EQ(cp437_from_unicode(cp437_unicode(c)), code);
  }
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // €
  EXPECT_EQ(cp437_from_unicode(U' '), 32);
}

TEST(TerminalCp437, StandInsWithoutUtf8) {
  for (int code = 0; code < 256; ++code) {
    char a = cp437_ascii(static_cast<uint8_t>(code));
    EXPECT_TRUE(a >= 32 && a <= 126) << "code " << code;
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(a, static_cast<char>(code));
    }
  }
  // The stave's glyphs stay apart: notes O (whole), half, quarter, e, s, t;
  // rests whole, half, }, eighth, 16th.
  std::set<char> notes{'O', cp437_ascii(0x01), cp437_ascii(0x02), 'e', 's', 't'};
  EXPECT_EQ(notes.size(), 6u);
  std::set<char> rests{cp437_ascii(0x16), cp437_ascii(0xFE), '}', cp437_ascii(0x1E), cp437_ascii(0x1F)};
  EXPECT_EQ(rests.size(), 5u);
  EXPECT_EQ(cp437_ascii(0xB3), '|');
  EXPECT_EQ(cp437_ascii(0xFA), '.');
  EXPECT_EQ(cp437_ascii(0x82), 'e');
  // Line drawing where the terminal has it; letters have none.
  EXPECT_EQ(cp437_acs(0xB3), 'x');
  EXPECT_EQ(cp437_acs(0xC4), 'q');
  EXPECT_EQ(cp437_acs(0xCD), 'q');
  EXPECT_EQ(cp437_acs(0xDA), 'l');
  EXPECT_EQ(cp437_acs(0xD9), 'j');
  EXPECT_EQ(cp437_acs('A'), 0);
  EXPECT_EQ(cp437_acs(0x01), 0);
}
