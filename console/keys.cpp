// SPDX-License-Identifier: MIT
#include "console/keys.hpp"

#include "console/pc_keyboard.hpp"

// The PC keyboard BIOS scan codes of the cursor and function keys with the
// one-byte codes the editor reads. Ctrl+Left and Ctrl+Right give their codes
// in the reverse of their scan-code order.
const ExtendedKey extended_key_table[EXTENDED_KEY_COUNT] = {
    {scan::UP, key::UP},
    {scan::DOWN, key::DOWN},
    {scan::LEFT, key::LEFT},
    {scan::RIGHT, key::RIGHT},
    {scan::HOME, key::HOME},
    {scan::END, key::END},
    {scan::PGUP, key::PGUP},
    {scan::PGDN, key::PGDN},
    {scan::CTRL_HOME, key::CTRL_HOME},
    {scan::CTRL_END, key::CTRL_END},
    {scan::INS, key::INS},
    {scan::DEL, key::DEL},
    {scan::CTRL_LEFT, key::CTRL_LEFT},
    {scan::CTRL_RIGHT, key::CTRL_RIGHT},
    {0x3B, 0xD2}, {0x3C, 0xD3}, {0x3D, 0xD4}, {0x3E, 0xD5}, {0x3F, 0xD6},
    {0x40, 0xD7}, {0x41, 0xD8}, {0x42, 0xD9}, {0x43, 0xDA}, {0x44, 0xDB},
    {0x54, 0xDC}, {0x55, 0xDD}, {0x56, 0xDE}, {0x57, 0xDF}, {0x58, 0xE0},
    {0x59, 0xE1}, {0x5A, 0xE2}, {0x5B, 0xE3}, {0x5C, 0xE4}, {0x5D, 0xE5},
    {0x5E, 0xE6}, {0x5F, 0xE7}, {0x60, 0xE8}, {0x61, 0xE9}, {0x62, 0xEA},
    {0x63, 0xEB}, {0x64, 0xEC}, {0x65, 0xED}, {0x66, 0xEE}, {0x67, 0xEF},
    {0x68, 0xF0}, {0x69, 0xF1}, {0x6A, 0xF2}, {0x6B, 0xF3}, {0x6C, 0xF4},
    {0x6D, 0xF5}, {0x6E, 0xF6}, {0x6F, 0xF7}, {0x70, 0xF8}, {0x71, 0xF9},
    {scan::ALT_LEFT, key::ALT_LEFT},
    {scan::ALT_RIGHT, key::ALT_RIGHT},
};

uint8_t translate_key(KeyEvent event) {
  if (event.char_code != 0) return event.char_code;
  for (const ExtendedKey& entry : extended_key_table) {
    if (entry.scan_code == event.scan_code) return entry.key_code;
  }
  return key::UNKNOWN;
}

namespace scan {
uint8_t of_letter(char letter) {
  bool is_letter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
  return is_letter ? pc_scan_code_of(static_cast<char32_t>(letter)) : 0;
}
}  // namespace scan
