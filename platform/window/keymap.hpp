// SPDX-License-Identifier: MIT
#pragma once
// SDL's key events in the PC keyboard's terms: a character code and a BIOS
// scan code, as the keyboard BIOS would report the same key.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "console/devices.hpp"

// A key press. Keys without a character of their own (cursor and function
// keys), Enter, Esc, Backspace, Tab and every key held with Ctrl or Alt are
// whole keys here; for the others nothing is returned, since their character
// arrives with the text event that follows (so keyboard layouts are honoured).
std::optional<KeyEvent> key_from_press(SDL_Keycode sym, SDL_Scancode place, uint16_t mod);

// The BIOS scan code of the key at that place of the keyboard, 0 if it has none.
uint8_t pc_scan_code(SDL_Scancode place);

// Typed text as keys: every printable ASCII character with the scan code of
// the key that typed it, and every character code page 437 holds above ASCII
// (é, ü, £ ...) as its code, with no scan code, as a PC gives it. Other
// characters have no code and are dropped.
std::vector<KeyEvent> keys_from_text(const char* utf8, uint8_t scan_code);
