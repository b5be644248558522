// SPDX-License-Identifier: MIT
#pragma once
// The readable form of the program's icon: a head of comment lines (';')
// and "colour C RRGGBB" lines ("colour C none" for a clear pixel), then the
// picture's rows from the top, one palette character a pixel. The build
// turns it into the scalable icon the desktop shows and the window's own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct IconSource {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // row after row from the top; alpha 0 for a clear pixel, else 0xFF
};

// Reads the readable form: the rows must be of one width and use only
// characters of the palette. Throws std::runtime_error naming the line at
// fault.
IconSource parse_icon_source(std::string_view text);

// An SVG picture of the icon, one rectangle per run of a colour in a row,
// drawn with sharp edges at any size.
std::string icon_svg(const IconSource& icon);

// C++ source defining window_icon_width, window_icon_height and
// window_icon_argb (declared in header) with the icon's pixels.
std::string icon_cpp(const IconSource& icon, std::string_view header);
