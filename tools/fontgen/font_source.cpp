// SPDX-License-Identifier: MIT
#include "tools/fontgen/font_source.hpp"

#include <cstdio>
#include <stdexcept>

namespace {

// Line numbers are one-based, so callers pass the zero-based index plus one.
[[noreturn]] void fail(size_t line_number, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line_number) + ": " + what);
}

// Strips trailing spaces, tabs and carriage returns, so files with CRLF endings parse the same
// way. Leading whitespace is kept, so an indented pixel row fails the 8-pixel check.
std::string_view trim_end(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A final '\n' adds no empty line, so "a\nb\n" gives "a" and "b", while "a\n\n" gives "a" and "".
// The views point into text, which must outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return lines;
}

// "0xNN name": the code, or -1 when the line is not a glyph's first line.
int header_code(std::string_view line, std::string& name) {
  // The length of at least 6 guarantees a name character at index 5. For example, "0x41 A" gives
  // hi 4 and lo 1, which returns 65 with the name "A".
  if (line.size() < 6 || line[0] != '0' || (line[1] != 'x' && line[1] != 'X') || line[4] != ' ') return -1;
  int hi = hex_digit(line[2]);
  int lo = hex_digit(line[3]);
  if (hi < 0 || lo < 0) return -1;
  name = std::string(line.substr(5));
  return hi * 16 + lo;
}

}  // namespace

FontSource parse_font_source(std::string_view text, int first_code) {
  FontSource font;
  std::vector<std::string_view> lines = split_lines(text);
  size_t i = 0;
  // The head is the run of ';' lines at the very top. A blank line ends it, so any later comment
  // is refused below.
  for (; i < lines.size() && !lines[i].empty() && lines[i][0] == ';'; ++i) {
    font.head.emplace_back(trim_end(lines[i]));
  }
  while (i < lines.size()) {
    std::string_view line = trim_end(lines[i]);
    if (line.empty()) {
      ++i;
      continue;
    }
    if (line[0] == ';') fail(i + 1, "comments belong at the head of the file");
    SourceGlyph glyph;
    glyph.code = header_code(line, glyph.name);
    if (glyph.code < 0) fail(i + 1, "expected a glyph's code and name, \"0xNN name\"");
    if (glyph.name.empty()) fail(i + 1, "the glyph has no name");
    // This is checked before pushing, so a 129th glyph is refused at its own header line.
    if (static_cast<int>(font.glyphs.size()) == FONT_GLYPHS) fail(i + 1, "more than 128 glyphs");
    // Codes must rise by one from first_code. With first_code 128, the third glyph must be 130,
    // reported as "0x82".
    int expected = first_code + static_cast<int>(font.glyphs.size());
    if (glyph.code != expected) {
      char want[8];
      // Masking to one byte keeps the text at 4 characters, which fits want[8].
      std::snprintf(want, sizeof want, "0x%02X", expected & 0xFF);
      fail(i + 1, std::string("expected the glyph of code ") + want);
    }
    for (int r = 0; r < GLYPH_ROWS; ++r) {
      size_t n = i + 1 + static_cast<size_t>(r);
      // Here n is the zero-based index of the missing row, which equals the one-based number of
      // the file's last line.
      if (n >= lines.size()) fail(n, "the glyph has fewer than 8 rows");
      std::string_view row = trim_end(lines[n]);
      if (row.size() != 8) fail(n + 1, "a pixel row has 8 pixels, '#' or '.'");
      uint8_t bits = 0;
      for (char c : row) {
        if (c != '#' && c != '.') fail(n + 1, "a pixel is '#' (lit) or '.' (dark)");
        // The first character becomes the most significant bit, so "#......#" gives 0x81.
        bits = static_cast<uint8_t>((bits << 1) | (c == '#' ? 1 : 0));
      }
      glyph.rows[static_cast<size_t>(r)] = bits;
    }
    // This skips the header and its 8 rows. A blank line between glyphs is allowed but not
    // required.
    i += 1 + GLYPH_ROWS;
    font.glyphs.push_back(std::move(glyph));
  }
  // A short font is reported against the last line of the text.
  if (static_cast<int>(font.glyphs.size()) != FONT_GLYPHS) {
    fail(lines.size(), "the font has " + std::to_string(font.glyphs.size()) + " glyphs, 128 needed");
  }
  return font;
}

// Parsing this output yields the same head and glyphs, because parsing already dropped trailing
// whitespace and ignores the blank lines written before each glyph.
std::string format_font_source(const FontSource& font) {
  std::string text;
  for (const std::string& line : font.head) text += line + "\n";
  for (const SourceGlyph& glyph : font.glyphs) {
    char header[8];
    // "0x41 " is 5 characters plus the terminator, which fits header[8].
    std::snprintf(header, sizeof header, "0x%02X ", glyph.code & 0xFF);
    text += "\n";
    text += header + glyph.name + "\n";
    for (uint8_t bits : glyph.rows) {
      for (int b = 7; b >= 0; --b) text += (bits >> b) & 1 ? '#' : '.';
      text += '\n';
    }
  }
  return text;
}

// Glyph k lands at offset k * 8. A parsed font gives exactly FONT_TABLE_BYTES, but the size is not
// checked here.
std::vector<uint8_t> font_table(const FontSource& font) {
  std::vector<uint8_t> table;
  table.reserve(FONT_TABLE_BYTES);
  for (const SourceGlyph& glyph : font.glyphs) table.insert(table.end(), glyph.rows.begin(), glyph.rows.end());
  return table;
}

// Each glyph gets one line of eight " 0xNN," bytes followed by a // comment with its code and
// name. Names come from single lines, so they cannot break the comment.
std::string font_table_cpp(const FontSource& font, std::string_view symbol, std::string_view header) {
  std::string text = "// Made by the build from the font's readable form in assets/; change that, not this.\n";
  text += "#include \"" + std::string(header) + "\"\n\n";
  text += "const std::array<uint8_t, " + std::to_string(FONT_TABLE_BYTES) + "> " + std::string(symbol) + "{\n";
  for (const SourceGlyph& glyph : font.glyphs) {
    text += "   ";
    for (uint8_t bits : glyph.rows) {
      char byte[8];
      std::snprintf(byte, sizeof byte, " 0x%02X,", bits);
      text += byte;
    }
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", glyph.code & 0xFF);
    text += std::string("  // ") + code + " " + glyph.name + "\n";
  }
  text += "};\n";
  return text;
}
