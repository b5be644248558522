// SPDX-License-Identifier: MIT
#include "platform/web/dom_keys.hpp"

#include "console/keys.hpp"
#include "console/pc_keyboard.hpp"
#include "console/utf8.hpp"

namespace {

// A typing key by its place on the keyboard (the DOM's `code`): the
// character a US layout types there without Shift, and the PC's scan code.
struct Place {
  std::string_view code;
  char us_char;
  uint8_t scan_code;
};

// The keys of the main block take the scan code of the US key that types
// their character (pc_scan_code_of); these are the keypad's and the one key
// a US keyboard lacks, each with its own.
constexpr Place OWN_SCAN_CODES[] = {
    {"Numpad7", '7', 0x47}, {"Numpad8", '8', 0x48},       {"Numpad9", '9', 0x49},        {"NumpadSubtract", '-', 0x4A},
    {"Numpad4", '4', 0x4B}, {"Numpad5", '5', 0x4C},       {"Numpad6", '6', 0x4D},        {"NumpadAdd", '+', 0x4E},
    {"Numpad1", '1', 0x4F}, {"Numpad2", '2', 0x50},       {"Numpad3", '3', 0x51},        {"Numpad0", '0', 0x52},
    {"NumpadDecimal", '.', 0x53}, {"NumpadMultiply", '*', 0x37}, {"NumpadDivide", '/', 0x35},
    {"IntlBackslash", '\\', 0x56},
};

// The main block's keys other than letters and digits, by the DOM's names.
constexpr Place SIGN_KEYS[] = {
    {"Minus", '-', 0},     {"Equal", '=', 0}, {"BracketLeft", '[', 0}, {"BracketRight", ']', 0},
    {"Backslash", '\\', 0}, {"Semicolon", ';', 0}, {"Quote", '\'', 0},    {"Backquote", '`', 0},
    {"Comma", ',', 0},     {"Period", '.', 0}, {"Slash", '/', 0},       {"Space", ' ', 0},
};

// The place of a typing key, or nothing for a code that names none.
std::optional<Place> place_of(std::string_view code) {
  for (const Place& p : OWN_SCAN_CODES) {
    if (p.code == code) return p;
  }
  char us_char = 0;
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    us_char = static_cast<char>(code[3] - 'A' + 'a');
  } else if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    us_char = code[5];
  } else {
    for (const Place& p : SIGN_KEYS) {
      if (p.code == code) us_char = p.us_char;
    }
  }
  if (us_char == 0) return std::nullopt;
  return Place{code, us_char, pc_scan_code_of(static_cast<char32_t>(us_char))};
}

struct NamedKey {
  std::string_view name;
  PcKey key;
};
// The keys the DOM names rather than types (the keypad's too, with Num Lock off).
constexpr NamedKey NAMED_KEYS[] = {
    {"ArrowUp", PcKey::Up},     {"ArrowDown", PcKey::Down}, {"ArrowLeft", PcKey::Left},   {"ArrowRight", PcKey::Right},
    {"Home", PcKey::Home},      {"End", PcKey::End},        {"PageUp", PcKey::PgUp},      {"PageDown", PcKey::PgDn},
    {"Insert", PcKey::Ins},     {"Delete", PcKey::Del},     {"Enter", PcKey::Enter},      {"Escape", PcKey::Esc},
    {"Backspace", PcKey::Backspace}, {"Tab", PcKey::Tab},
};

std::optional<PcKey> named_key(std::string_view key) {
  for (const NamedKey& k : NAMED_KEYS) {
    if (k.name == key) return k.key;
  }
  // F1 ... F12
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    int n = key[1] - '0';
    if (key.size() == 3) {
      if (key[2] < '0' || key[2] > '9') return std::nullopt;
      n = n * 10 + (key[2] - '0');
    }
    if (n >= 1 && n <= 12) return pc_function_key(n);
  }
  return std::nullopt;
}

// The one character a key types, or nothing when `key` is a name or more
// than one character (a dead key's accent with the letter after it).
std::optional<char32_t> one_character(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const Utf8Char first = utf8_next(key);
  if (first.kind != Utf8Char::Kind::character || first.length != key.size()) return std::nullopt;
  return first.ch;
}

// The alternatives for keys a system keeps for itself, as the terminal has
// them (a browser goes back and forth through its pages with Alt+Left and
// Alt+Right).
KeyEvent stand_in(KeyEvent key) {
  if (key.char_code != 0) return key;
  if (key.scan_code >= scan::ALT_1 && key.scan_code <= scan::ALT_1 + 9) {
    return KeyEvent{0, static_cast<uint8_t>(scan::F1 + (key.scan_code - scan::ALT_1))};
  }
  if (key.scan_code == pc_scan_code_of(',')) return KeyEvent{0, scan::CTRL_LEFT};
  if (key.scan_code == pc_scan_code_of('.')) return KeyEvent{0, scan::CTRL_RIGHT};
  if (key.scan_code == pc_scan_code_of(';')) return KeyEvent{0, scan::ALT_LEFT};
  if (key.scan_code == pc_scan_code_of('\'')) return KeyEvent{0, scan::ALT_RIGHT};
  return key;
}

}  // namespace

std::optional<KeyEvent> key_from_dom(std::string_view key, std::string_view code, unsigned modifiers) {
  if (modifiers & DOM_META) return std::nullopt;
  unsigned mods = 0;
  if (modifiers & DOM_SHIFT) mods |= MOD_SHIFT;
  // AltGr types characters; some systems report it as Ctrl and Alt held.
  if ((modifiers & DOM_ALT_GRAPH) == 0) {
    if (modifiers & DOM_CTRL) mods |= MOD_CTRL;
    if (modifiers & DOM_ALT) mods |= MOD_ALT;
  }
  if (std::optional<PcKey> named = named_key(key)) return pc_key(*named, mods);

  std::optional<char32_t> ch = one_character(key);
  if (!ch) return std::nullopt;
  const std::optional<Place> place = place_of(code);
  const uint8_t scan_code = place ? place->scan_code : pc_scan_code_of(*ch);
  if ((mods & (MOD_CTRL | MOD_ALT)) == 0) {
    // Beyond ASCII a character has no key of its own on the PC.
    return pc_character(*ch, mods, *ch < 0x80 ? scan_code : 0);
  }
  // The keypad's digits and signs with Ctrl or Alt give the PC nothing (Alt
  // with them composed a character's code on the PC).
  if (code.starts_with("Numpad")) return std::nullopt;
  // With Ctrl or Alt the PC reads the key, not the character: a layout (or a
  // Mac's Option key) that types something beyond ASCII there still gives
  // the key's code.
  const char32_t typed = *ch < 0x80 || !place ? *ch : static_cast<char32_t>(place->us_char);
  std::optional<KeyEvent> event = pc_character(typed, mods, scan_code);
  if (event && (mods & MOD_ALT)) event = stand_in(*event);
  return event;
}
