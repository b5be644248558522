// SPDX-License-Identifier: MIT
#pragma once
// PC keyboard vocabulary: BIOS scan codes of the keys the program knows and
// the one-byte key codes the console hands to the editor.
#include <cstdint>

#include "console/devices.hpp"

namespace scan {
inline constexpr uint8_t ESC = 0x01, BACKSPACE = 0x0E, TAB = 0x0F, ENTER = 0x1C, SPACE = 0x39;
inline constexpr uint8_t UP = 0x48, DOWN = 0x50, LEFT = 0x4B, RIGHT = 0x4D;
inline constexpr uint8_t HOME = 0x47, END = 0x4F, PGUP = 0x49, PGDN = 0x51;
inline constexpr uint8_t CTRL_HOME = 0x77, CTRL_END = 0x75, INS = 0x52, DEL = 0x53;
inline constexpr uint8_t CTRL_LEFT = 0x73, CTRL_RIGHT = 0x74;
inline constexpr uint8_t ALT_LEFT = 0x9B, ALT_RIGHT = 0x9D;
inline constexpr uint8_t F1 = 0x3B;        // F1-F10: 0x3B-0x44
inline constexpr uint8_t SHIFT_F1 = 0x54;  // Shift+F1-F10: 0x54-0x5D
inline constexpr uint8_t CTRL_F1 = 0x5E;   // Ctrl+F1-F10: 0x5E-0x67
inline constexpr uint8_t ALT_F1 = 0x68;    // Alt+F1-F10: 0x68-0x71
inline constexpr uint8_t ALT_1 = 0x78;     // Alt+1-9: 0x78-0x80, Alt+0: 0x81
inline constexpr uint8_t F11 = 0x85, F12 = 0x86;
inline constexpr uint8_t SHIFT_F11 = 0x87, SHIFT_F12 = 0x88;
inline constexpr uint8_t CTRL_F11 = 0x89, CTRL_F12 = 0x8A, ALT_F11 = 0x8B, ALT_F12 = 0x8C;
// Scan code of a letter key 'a'-'z' (as Alt+letter reports it), 0 otherwise.
uint8_t of_letter(char letter);
}  // namespace scan

// Key codes that the extended-key table produces.
namespace key {
inline constexpr uint8_t UP = 0x1E, DOWN = 0x1F, LEFT = 0x1D, RIGHT = 0x1C;
inline constexpr uint8_t HOME = 0xC8, END = 0xC9, PGUP = 0xCA, PGDN = 0xCB;
inline constexpr uint8_t CTRL_HOME = 0xCC, CTRL_END = 0xCD, INS = 0xCE, DEL = 0xCF;
inline constexpr uint8_t CTRL_RIGHT = 0xD0, CTRL_LEFT = 0xD1;
inline constexpr uint8_t ALT_LEFT = 0xFA, ALT_RIGHT = 0xFB;
inline constexpr uint8_t F1 = 0xD2, F2 = 0xD3, F3 = 0xD4, F4 = 0xD5, F5 = 0xD6;
inline constexpr uint8_t F6 = 0xD7, F7 = 0xD8, F8 = 0xD9, F9 = 0xDA, F10 = 0xDB;
inline constexpr uint8_t SHIFT_F1 = 0xDC, SHIFT_F9 = 0xE4, CTRL_F1 = 0xE6, ALT_F1 = 0xF0, ALT_F10 = 0xF9;
inline constexpr uint8_t UNKNOWN = 0xFF;  // a key without character code that the table lacks
inline constexpr uint8_t NONE = 0;        // no key waiting
}  // namespace key

// Alt+Z suspends the program wherever it waits for a key (beside Ctrl+Z,
// the editor's undo, which terminals use for suspending). The console acts
// on it itself, as on the break key: no screen ever reads it.
inline constexpr KeyEvent SUSPEND_KEY{0, 0x2C};
inline constexpr const char* SUSPEND_KEY_NAME = "Alt+Z";

struct ExtendedKey {
  uint8_t scan_code;
  uint8_t key_code;
};
inline constexpr int EXTENDED_KEY_COUNT = 56;
// The extended-key table, searched in this order.
extern const ExtendedKey extended_key_table[EXTENDED_KEY_COUNT];

// Key translation: the character code if it is not 0, else the table's code
// for the scan code, else 0xFF.
uint8_t translate_key(KeyEvent event);
