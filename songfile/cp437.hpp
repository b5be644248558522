#pragma once
// Song names are typed and shown in code page 437, the character set of the
// screen; the names of song files on disk are UTF-8. These convert between
// the two, code by code, through one table of the characters the screen shows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character the screen shows for each code, as a Unicode code point.
extern const char32_t cp437_unicode[256];

// Each code as the UTF-8 form of the character the screen shows for it.
std::string cp437_to_utf8(std::string_view cp437);
// Each UTF-8 character as its code; nothing when the text is not UTF-8 or
// holds a character the screen cannot show.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);
// The small letter of a code-page-437 letter that has both forms (A-Z and
// the accented pairs such as 0x90 and 0x82, E and e acute); other codes
// unchanged.
uint8_t cp437_lower(uint8_t code);
