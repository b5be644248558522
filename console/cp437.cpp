// SPDX-License-Identifier: MIT
#include "console/cp437.hpp"

#include "console/utf8.hpp"

namespace {

// The glyph of every code. Code 0 shows blank, as on the PC screen; the
// control range shows the PC's pictures.
constexpr char32_t unicode_of[256] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 00
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',  // 08
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 10
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',  // 18
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 88
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 98
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // A8
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // B8
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // C8
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // D8
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // E8
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // F8
};

}  // namespace

char32_t cp437_unicode(uint8_t code) { return unicode_of[code]; }

int cp437_from_unicode(char32_t ch) {
  // Code 0 and code 32 both show a blank; a typed space is 32.
  for (int code = 1; code < 256; ++code) {
    if (unicode_of[code] == ch) return code;
  }
  return -1;
}

std::string cp437_utf8(uint8_t code) {
  std::string out;
  utf8_append(out, unicode_of[code]);
  return out;
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) utf8_append(out, cp437_unicode(static_cast<uint8_t>(c)));
  return out;
}

namespace {

// Each UTF-8 character as its code; one the screen cannot show, or a byte
// that is no character, becomes `missing`, or makes the whole text nothing
// when `missing` is 0.
std::optional<std::string> to_cp437(std::string_view utf8, char missing) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    Utf8Char next = utf8_next(utf8.substr(pos));
    pos += next.length > 0 ? next.length : utf8.size() - pos;
    const int code = next.kind == Utf8Char::Kind::character && next.ch != 0 ? cp437_from_unicode(next.ch) : -1;
    if (code < 0 && missing == 0) return std::nullopt;
    out.push_back(code < 0 ? missing : static_cast<char>(code));
  }
  return out;
}

}  // namespace

std::optional<std::string> utf8_to_cp437(std::string_view utf8) { return to_cp437(utf8, 0); }

std::string utf8_to_screen_text(std::string_view utf8) { return *to_cp437(utf8, '?'); }

uint8_t cp437_lower(uint8_t code) {
  if (code >= 'A' && code <= 'Z') return static_cast<uint8_t>(code - 'A' + 'a');
  switch (code) {
    case 0x80: return 0x87;  // C cedilla
    case 0x8E: return 0x84;  // A diaeresis
    case 0x8F: return 0x86;  // A ring
    case 0x90: return 0x82;  // E acute
    case 0x92: return 0x91;  // AE
    case 0x99: return 0x94;  // O diaeresis
    case 0x9A: return 0x81;  // U diaeresis
    case 0xA5: return 0xA4;  // N tilde
    default: return code;
  }
}
