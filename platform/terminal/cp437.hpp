// SPDX-License-Identifier: MIT
#pragma once
// Code page 437 for terminals without UTF-8: the nearest line-drawing (ACS)
// character or plain ASCII of each code. The Unicode table itself is the
// console's.
#include <cstdint>

#include "console/cp437.hpp"

// For a terminal without UTF-8: the VT100 line-drawing letter of the glyph
// (as curses' ACS names it: 'q' horizontal line, 'x' vertical line ...), or 0
// when the set has none.
char cp437_acs(uint8_t code);

// For a terminal without UTF-8 or line drawing: the nearest ASCII character.
char cp437_ascii(uint8_t code);

