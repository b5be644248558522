#pragma once
// Code page 437, the PC's character set, in the terminal's terms: the
// Unicode character of each of the 256 codes (the control range drawn as the
// PC draws it: ☺ ☻ ♥ ... ▲ ▼), and for terminals without UTF-8 the nearest
// line-drawing (ACS) character or plain ASCII.
#include <cstdint>
#include <string>

// The Unicode character that shows this code's glyph.
char32_t cp437_unicode(uint8_t code);

// The glyph as UTF-8 bytes.
std::string cp437_utf8(uint8_t code);

// For a terminal without UTF-8: the VT100 line-drawing letter of the glyph
// (as curses' ACS names it: 'q' horizontal line, 'x' vertical line ...), or 0
// when the set has none.
char cp437_acs(uint8_t code);

// For a terminal without UTF-8 or line drawing: the nearest ASCII character.
char cp437_ascii(uint8_t code);

// The code whose glyph is this Unicode character, -1 when code page 437 has
// none. Every code has exactly one character, so this inverts cp437_unicode.
int cp437_from_unicode(char32_t ch);
