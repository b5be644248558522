// SPDX-License-Identifier: MIT
#include "console/utf8.hpp"

// Reads the length from the lead byte, then checks each continuation byte and folds in its low six
// bits; for example E2 82 AC gives 0x02, then 0x82, then 0x20AC.
Utf8Char utf8_next(std::string_view bytes) {
  auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return Utf8Char{Utf8Char::Kind::character, 1, lead};
  // Lone continuation bytes, C0, C1 and F5-FF start no character and get length 0.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  if (length == 0) return Utf8Char{Utf8Char::Kind::invalid, 1, 0};
  // The mask keeps the lead's payload bits: for a three-byte lead, 0x7F >> 3 = 0x0F.
  char32_t ch = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    // Nothing is consumed, since the missing bytes may still arrive.
    if (k >= bytes.size()) return Utf8Char{Utf8Char::Kind::incomplete, 0, 0};
    auto c = static_cast<uint8_t>(bytes[k]);
    // The second byte also rules out long forms, surrogates and values
    // beyond Unicode.
    uint8_t low = 0x80, high = 0xBF;
    if (k == 1) {
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    // The bad byte is not counted, because it may begin the next character.
    if (c < low || c > high) return Utf8Char{Utf8Char::Kind::invalid, k, 0};
    ch = (ch << 6) | (c & 0x3F);
  }
  return Utf8Char{Utf8Char::Kind::character, length, ch};
}

void utf8_append(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}
