// SPDX-License-Identifier: MIT
#pragma once
// The PC keyboard: the character code and BIOS scan code that a key gives,
// alone or held with Shift, Ctrl or Alt, as the PC keyboard BIOS reports it.
// The terminal and the window each learn of keys their own way and ask here
// what the key gives, so every program reads the same key the same.
//
// One rule for modifiers, the BIOS's: Alt counts before Ctrl and Ctrl before
// Shift, and a modifier held is never dropped. A key gives the code of the
// strongest modifier held, or no key where the PC has no code for it; it
// never falls back to the key's plain code. So Alt+Up is Alt+Up (a code the
// editor has no use for), never Up, and Ctrl+Alt+F1 is Alt+F1.
#include <cstdint>
#include <optional>

#include "console/devices.hpp"

// Modifier bits, as terminals number them.
inline constexpr unsigned MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4;

// The keys that are not typing keys.
enum class PcKey : uint8_t {
  Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del,  // the cursor block
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Enter, Esc, Backspace, Tab,
};

// Function key n (1-12).
PcKey pc_function_key(int n);

// A key that is not a typing key, with modifiers. Each has a code with every
// modifier.
KeyEvent pc_key(PcKey key, unsigned modifiers);

// A typing key: ch is its character (as the keyboard layout types it, with
// Shift already applied), scan_code the scan code of the key that typed it
// (0 when not known). Without Ctrl or Alt: printable ASCII as itself, a
// character beyond ASCII as its code-page-437 code (é 0x82, £ 0x9C) with no
// scan code, as the PC types it with Alt and the keypad; the pictures of the
// control codes are not taken, they would act as Enter, Esc and the like.
// With Ctrl: the control codes of letters and of [ \ ] 6 -, Ctrl+2 as scan
// code 3, Ctrl+Space as Space. With Alt: the Alt code of the key. Nothing
// for combinations the PC has no code for.
std::optional<KeyEvent> pc_character(char32_t ch, unsigned modifiers, uint8_t scan_code);

// The scan code of the key that types this ASCII character on a US PC
// keyboard (0 when none does).
uint8_t pc_scan_code_of(char32_t ch);
