// SPDX-License-Identifier: MIT
#pragma once
// The readable form of an 8 x 8 font: a head of comment lines, then for each
// of 128 codes in order a line "0xNN name" and the glyph's 8 pixel rows from
// the top, '#' for a lit pixel and '.' for a dark one, leftmost pixel first.
// The program's fonts are kept in this form and turned into the 1024-byte
// tables the display draws from.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int FONT_GLYPHS = 128;
inline constexpr int GLYPH_ROWS = 8;
inline constexpr int FONT_TABLE_BYTES = FONT_GLYPHS * GLYPH_ROWS;

// One glyph's rows from the top; in each byte the most significant bit is the
// leftmost pixel and a set bit a lit one.
using GlyphRows = std::array<uint8_t, GLYPH_ROWS>;

struct SourceGlyph {
  int code = 0;       // the character code the glyph draws
  std::string name;   // what it shows, for the reader
  GlyphRows rows{};
};

struct FontSource {
  std::vector<std::string> head;     // the comment lines before the first glyph, as written
  std::vector<SourceGlyph> glyphs;   // FONT_GLYPHS glyphs, codes rising by one from the first
};

// Reads the readable form. The codes must run from first_code to
// first_code + 127 in order. Blank lines may stand between glyphs; comments
// (lines starting with ';') only before the first. Throws
// std::runtime_error naming the line at fault.
FontSource parse_font_source(std::string_view text, int first_code);

// Writes the readable form in its one canonical layout: the head, then each
// glyph after a blank line, codes as upper-case hex.
std::string format_font_source(const FontSource& font);

// The 1024-byte table: glyph after glyph, 8 bytes each, top row first.
std::vector<uint8_t> font_table(const FontSource& font);

// C++ source defining `const std::array<uint8_t, 1024> symbol` with the
// table, one glyph a line, after an #include of header.
std::string font_table_cpp(const FontSource& font, std::string_view symbol, std::string_view header);
