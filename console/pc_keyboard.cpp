// SPDX-License-Identifier: MIT
#include "console/pc_keyboard.hpp"

#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace {

struct Codes {
  KeyEvent plain, shift, ctrl, alt;
};

KeyEvent extended(uint8_t scan_code) { return KeyEvent{0, scan_code}; }

// What each key that is not a typing key gives, in PcKey order: alone, with
// Shift, with Ctrl and with Alt (the PC AT keyboard BIOS's tables, with the
// enhanced keyboard's F11, F12 and the Ctrl and Alt codes of the cursor
// block, Tab, Enter, Esc and Backspace).
constexpr Codes key_codes[] = {
    {{0, 0x48}, {0, 0x48}, {0, 0x8D}, {0, 0x98}},  // Up
    {{0, 0x50}, {0, 0x50}, {0, 0x91}, {0, 0xA0}},  // Down
    {{0, 0x4D}, {0, 0x4D}, {0, 0x74}, {0, 0x9D}},  // Right
    {{0, 0x4B}, {0, 0x4B}, {0, 0x73}, {0, 0x9B}},  // Left
    {{0, 0x47}, {0, 0x47}, {0, 0x77}, {0, 0x97}},  // Home
    {{0, 0x4F}, {0, 0x4F}, {0, 0x75}, {0, 0x9F}},  // End
    {{0, 0x49}, {0, 0x49}, {0, 0x84}, {0, 0x99}},  // PgUp
    {{0, 0x51}, {0, 0x51}, {0, 0x76}, {0, 0xA1}},  // PgDn
    {{0, 0x52}, {0, 0x52}, {0, 0x92}, {0, 0xA2}},  // Ins
    {{0, 0x53}, {0, 0x53}, {0, 0x93}, {0, 0xA3}},  // Del
    {{0, 0x3B}, {0, 0x54}, {0, 0x5E}, {0, 0x68}},  // F1
    {{0, 0x3C}, {0, 0x55}, {0, 0x5F}, {0, 0x69}},  // F2
    {{0, 0x3D}, {0, 0x56}, {0, 0x60}, {0, 0x6A}},  // F3
    {{0, 0x3E}, {0, 0x57}, {0, 0x61}, {0, 0x6B}},  // F4
    {{0, 0x3F}, {0, 0x58}, {0, 0x62}, {0, 0x6C}},  // F5
    {{0, 0x40}, {0, 0x59}, {0, 0x63}, {0, 0x6D}},  // F6
    {{0, 0x41}, {0, 0x5A}, {0, 0x64}, {0, 0x6E}},  // F7
    {{0, 0x42}, {0, 0x5B}, {0, 0x65}, {0, 0x6F}},  // F8
    {{0, 0x43}, {0, 0x5C}, {0, 0x66}, {0, 0x70}},  // F9
    {{0, 0x44}, {0, 0x5D}, {0, 0x67}, {0, 0x71}},  // F10
    {{0, 0x85}, {0, 0x87}, {0, 0x89}, {0, 0x8B}},  // F11
    {{0, 0x86}, {0, 0x88}, {0, 0x8A}, {0, 0x8C}},  // F12
    {{13, 0x1C}, {13, 0x1C}, {10, 0x1C}, {0, 0x1C}},     // Enter
    {{27, 0x01}, {27, 0x01}, {27, 0x01}, {0, 0x01}},     // Esc
    {{8, 0x0E}, {8, 0x0E}, {127, 0x0E}, {0, 0x0E}},      // Backspace
    {{9, 0x0F}, {0, 0x0F}, {0, 0x94}, {0, 0xA5}},        // Tab
};

// US PC keyboard: the scan code of the key that types each character 32-126.
constexpr uint8_t ascii_scans[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '-'/'
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // '0'-'?'
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // '@'-'O'
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 'P'-'_'
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // '`'-'o'
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // 'p'-'~'
};

constexpr uint8_t SCAN_DIGIT_1 = 0x02, SCAN_EQUALS = 0x0D;  // the top row that has Alt codes of its own

// Ctrl with a typing key: the BIOS's control codes.
std::optional<KeyEvent> with_ctrl(char32_t ch, uint8_t scan_code) {
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  if (ch >= 'a' && ch <= 'z') return KeyEvent{static_cast<uint8_t>(ch - 'a' + 1), scan_code};
  switch (ch) {
    case '[': case '{': return KeyEvent{27, scan_code};
    case '\\': case '|': return KeyEvent{28, scan_code};
    case ']': case '}': return KeyEvent{29, scan_code};
    case '6': case '^': return KeyEvent{30, scan_code};
    case '-': case '_': return KeyEvent{31, scan_code};
    case '2': case '@': return extended(scan_code);  // the NUL key
    case ' ': return KeyEvent{' ', scan_code};
    default: return std::nullopt;
  }
}

// Alt with a typing key: the key's scan code without a character; the top
// row (1-9, 0, -, =) has Alt codes of its own (0x78-0x83); Space stays Space.
std::optional<KeyEvent> with_alt(char32_t ch, uint8_t scan_code) {
  if (ch == ' ') return KeyEvent{' ', scan_code};
  if (scan_code == 0) return std::nullopt;
  if (scan_code >= SCAN_DIGIT_1 && scan_code <= SCAN_EQUALS) {
    return extended(static_cast<uint8_t>(scan::ALT_1 + (scan_code - SCAN_DIGIT_1)));
  }
  return extended(scan_code);
}

}  // namespace

PcKey pc_function_key(int n) { return static_cast<PcKey>(static_cast<int>(PcKey::F1) + n - 1); }

KeyEvent pc_key(PcKey key, unsigned modifiers) {
  const Codes& codes = key_codes[static_cast<size_t>(key)];
  if (modifiers & MOD_ALT) return codes.alt;
  if (modifiers & MOD_CTRL) return codes.ctrl;
  if (modifiers & MOD_SHIFT) return codes.shift;
  return codes.plain;
}

std::optional<KeyEvent> pc_character(char32_t ch, unsigned modifiers, uint8_t scan_code) {
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;  // control codes come from keys, not typing
  if (modifiers & MOD_ALT) return ch < 0x80 ? with_alt(ch, scan_code) : std::nullopt;
  if (modifiers & MOD_CTRL) return ch < 0x80 ? with_ctrl(ch, scan_code) : std::nullopt;
  if (ch < 0x80) return KeyEvent{static_cast<uint8_t>(ch), scan_code};
  int code = cp437_from_unicode(ch);
  if (code < 0x80) return std::nullopt;
  return KeyEvent{static_cast<uint8_t>(code), 0};
}

uint8_t pc_scan_code_of(char32_t ch) { return ch >= 32 && ch <= 126 ? ascii_scans[ch - 32] : 0; }
