// SPDX-License-Identifier: MIT
#pragma once
// The browser's key events in the PC keyboard's terms: a character code and a
// BIOS scan code, as the keyboard BIOS would report the same key. Pure, so
// that the whole table is tested without a browser.
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/devices.hpp"

// The modifiers of a DOM key event, as the page passes them.
inline constexpr unsigned DOM_SHIFT = 1, DOM_CTRL = 2, DOM_ALT = 4, DOM_META = 8, DOM_ALT_GRAPH = 16;

// A keydown: `key` is the DOM key value (the character as the keyboard layout
// types it, or a name such as "ArrowUp" or "F9"), `code` the physical key
// ("KeyA", "Numpad8"), `modifiers` the DOM_ bits held. Nothing for a key the
// PC has no code for, a dead key, a key held with the system's own modifier
// (Meta: Command or the Windows key), and a modifier pressed alone.
//
// The keypad gives what the PC's does: with Num Lock off the browser names
// its keys as the cursor block ("ArrowUp" from "Numpad8"), with it on they
// type digits with the keypad's scan codes. AltGr types characters: a key
// held with it counts as typed without Ctrl or Alt.
//
// The keys some systems keep for themselves get the terminal's alternatives,
// taken from keys the program has no other use for: Alt+1 ... Alt+9, Alt+0 for
// F1 ... F10 (a Mac's F-keys are its media keys) and Alt+comma, Alt+period for
// Ctrl+Left, Ctrl+Right (a Mac switches desktops with those).
std::optional<KeyEvent> key_from_dom(std::string_view key, std::string_view code, unsigned modifiers);

