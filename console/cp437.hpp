// SPDX-License-Identifier: MIT
#pragma once
// Code page 437, the character set of the program's screen, and Unicode: one
// table of the character each of the 256 codes shows (the control range drawn
// as the PC draws it: ☺ ☻ ♥ ... ▲ ▼). The terminal shows the screen through
// it, typed Unicode comes back through it, and song names on disk are the
// UTF-8 form of the names typed on the screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Unicode character that shows this code's glyph (code 0 shows blank).
char32_t cp437_unicode(uint8_t code);

// The glyph as UTF-8 bytes.
std::string cp437_utf8(uint8_t code);

// The code whose glyph is this Unicode character, -1 when code page 437 has
// none. A blank is 32, never 0.
int cp437_from_unicode(char32_t ch);

// Each code as the UTF-8 form of the character the screen shows for it.
std::string cp437_to_utf8(std::string_view cp437);

// Each UTF-8 character as its code; nothing when the text is not UTF-8 or
// holds a character the screen cannot show.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);
// The same for text to show (a system's message, a file name): a character
// the screen cannot show, or bytes that are no UTF-8, become '?'.
std::string utf8_to_screen_text(std::string_view utf8);

// The small letter of a code-page-437 letter that has both forms (A-Z and
// the accented pairs such as 0x90 and 0x82, E and e acute); other codes
// unchanged.
uint8_t cp437_lower(uint8_t code);
