// SPDX-License-Identifier: MIT
#pragma once
// The window's own glyphs for codes 0-127 (printable ASCII and the pictures
// of the control codes), as the video hardware's built-in font would hold
// them: 8 bytes a glyph, top row first, the most significant bit leftmost.
// Made by the build from assets/builtin_font.txt.
#include <array>
#include <cstdint>

extern const std::array<uint8_t, 1024> builtin_font;
