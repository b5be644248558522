// SPDX-License-Identifier: MIT
#include "tools/icongen/icon_source.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// A digit's offset in this string is its value, so only lower-case letters are listed.
constexpr const char* HEX_DIGITS = "0123456789abcdef";

[[noreturn]] void fail(int line_number, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line_number) + ": " + what);
}

// "none" gives 0, which has alpha 0. Every other colour gets alpha 0xFF, so "000000" gives
// 0xFF000000 and stays distinct from clear, and "FF8000" gives 0xFFFF8000.
uint32_t read_colour(int line_number, std::string_view text) {
  if (text == "none") return 0;
  if (text.size() != 6) fail(line_number, "a colour is RRGGBB or none: " + std::string(text));
  uint32_t rgb = 0;
  for (char c : text) {
    const char* digit = std::strchr(HEX_DIGITS, std::tolower(static_cast<unsigned char>(c)));
    // strchr matches the string's terminator when searching for '\0', so a NUL character must be
    // refused separately.
    if (c == '\0' || digit == nullptr) fail(line_number, "a colour is RRGGBB or none: " + std::string(text));
    rgb = rgb << 4 | static_cast<uint32_t>(digit - HEX_DIGITS);
  }
  return 0xFF000000u | rgb;
}

}  // namespace

// While height is 0, blank lines, ';' lines and colour lines are the head. Once the first row is
// read, every later line counts as a row, so a palette entry or blank line after the picture
// starts is refused.
IconSource parse_icon_source(std::string_view text) {
  IconSource icon;
  std::map<char, uint32_t> palette;
  std::istringstream in{std::string(text)};
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (icon.height == 0 && (line.empty() || line[0] == ';')) continue;
    if (icon.height == 0 && line.starts_with("colour ")) {
      // In "colour C RRGGBB", C sits at index 7, a space at 8, and the colour from 9 onward.
      if (line.size() < 10 || line[8] != ' ') fail(line_number, "expected \"colour C RRGGBB\"");
      // emplace reports false when the character is already in the palette.
      if (!palette.emplace(line[7], read_colour(line_number, std::string_view(line).substr(9))).second) {
        fail(line_number, std::string("colour '") + line[7] + "' given twice");
      }
      continue;
    }
    // The first row fixes the width that every later row must match.
    if (icon.height == 0) icon.width = static_cast<int>(line.size());
    if (line.empty() || static_cast<int>(line.size()) != icon.width) {
      fail(line_number, "every row must be " + std::to_string(icon.width) + " pixels wide");
    }
    for (char c : line) {
      auto colour = palette.find(c);
      if (colour == palette.end()) fail(line_number, std::string("'") + c + "' is no colour of the palette");
      icon.argb.push_back(colour->second);
    }
    ++icon.height;
  }
  // An empty or head-only text fails here, naming its last line.
  if (icon.height == 0) fail(line_number, "no picture");
  return icon;
}

// Equal neighbouring pixels in a row merge into one rect. For example, a row "aab" gives a rect at
// x 0 of width 2 and one at x 2 of width 1. Clear pixels emit nothing.
std::string icon_svg(const IconSource& icon) {
  const std::string w = std::to_string(icon.width), h = std::to_string(icon.height);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
                    "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width;) {
      const uint32_t colour = icon.argb[static_cast<size_t>(y * icon.width + x)];
      int run = 1;
      while (x + run < icon.width && icon.argb[static_cast<size_t>(y * icon.width + x + run)] == colour) ++run;
      if (colour != 0) {
        char fill[8];
        // Masking drops the alpha byte, and "#rrggbb" plus the terminator fits fill[8].
        std::snprintf(fill, sizeof fill, "#%06x", colour & 0xFFFFFFu);
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(run) + "\" height=\"1\" fill=\"" + fill + "\"/>\n";
      }
      x += run;
    }
  }
  return svg + "</svg>\n";
}

// Pixels are written one row a line, each as " 0xAARRGGBB," in 12 characters, which fits
// pixel[16].
std::string icon_cpp(const IconSource& icon, std::string_view header) {
  std::string cpp = "// Made by icongen from assets/icon.txt.\n#include \"" + std::string(header) + "\"\n\n";
  cpp += "const int window_icon_width = " + std::to_string(icon.width) + ";\n";
  cpp += "const int window_icon_height = " + std::to_string(icon.height) + ";\n";
  cpp += "const uint32_t window_icon_argb[] = {\n";
  for (int y = 0; y < icon.height; ++y) {
    cpp += "   ";
    for (int x = 0; x < icon.width; ++x) {
      char pixel[16];
      std::snprintf(pixel, sizeof pixel, " 0x%08x,", icon.argb[static_cast<size_t>(y * icon.width + x)]);
      cpp += pixel;
    }
    cpp += "\n";
  }
  return cpp + "};\n";
}
