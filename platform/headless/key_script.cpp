// SPDX-License-Identifier: MIT
#include "platform/headless/key_script.hpp"

#include <optional>
#include <string>

#include "console/keys.hpp"
#include "console/pc_keyboard.hpp"

namespace {

// "F1".."F12", with the modifiers the caller read from its prefix.
KeyEvent function_key(std::string_view name, unsigned modifiers) {
  // std::stoi throws std::invalid_argument when no digits follow the 'F'; the range check rejects
  // F0 and F13.
  int n = std::stoi(std::string(name.substr(1)));
  if (n < 1 || n > 12) throw std::invalid_argument("no such function key: " + std::string(name));
  return pc_key(pc_function_key(n), modifiers);
}

KeyEvent named_key(std::string_view name) {
  struct Named {
    std::string_view name;
    KeyEvent key;
  };
  static constexpr Named table[] = {
      {"Enter", {13, scan::ENTER}},   {"Esc", {27, scan::ESC}},          {"Bksp", {8, scan::BACKSPACE}},
      {"Tab", {9, scan::TAB}},        {"Space", {' ', scan::SPACE}},     {"Lt", {'<', 0x33}},
      {"Up", {0, scan::UP}},          {"Down", {0, scan::DOWN}},         {"Left", {0, scan::LEFT}},
      {"Right", {0, scan::RIGHT}},    {"Home", {0, scan::HOME}},         {"End", {0, scan::END}},
      {"PgUp", {0, scan::PGUP}},      {"PgDn", {0, scan::PGDN}},         {"Ins", {0, scan::INS}},
      {"Del", {0, scan::DEL}},        {"C-Left", {0, scan::CTRL_LEFT}},  {"C-Right", {0, scan::CTRL_RIGHT}},
      {"C-Home", {0, scan::CTRL_HOME}}, {"C-End", {0, scan::CTRL_END}},
      {"A-Left", {0, scan::ALT_LEFT}}, {"A-Right", {0, scan::ALT_RIGHT}},
  };
  // Exact names are tried first, so "C-Left" or "A-Right" never reach the modifier branch below.
  for (const Named& n : table) {
    if (n.name == name) return n.key;
  }
  if (name.size() >= 2 && name[0] == 'F') return function_key(name, 0);
  // The "X-rest" form: S, C or A picks the modifier, for example "C-F5" becomes function_key("F5",
  // MOD_CTRL) and "A-x" becomes pc_character('x', MOD_ALT, scan code of 'x'); Shift with a single
  // character is not taken here and ends in the throw.
  if (name.size() >= 3 && name[1] == '-') {
    unsigned modifiers = name[0] == 'S' ? MOD_SHIFT : name[0] == 'C' ? MOD_CTRL : name[0] == 'A' ? MOD_ALT : 0;
    if (modifiers == 0) throw std::invalid_argument("no such key: " + std::string(name));
    if (name.size() >= 4 && name[2] == 'F') return function_key(name.substr(2), modifiers);
    if (name.size() == 3 && modifiers != MOD_SHIFT) {
      char c = name[2];
      // When pc_character has no key for this character and modifier, the name falls through to
      // the Byte check and then the throw.
      if (std::optional<KeyEvent> key = pc_character(static_cast<char32_t>(c), modifiers, pc_scan_code_of(c))) {
        return *key;
      }
    }
  }
  // Exactly two characters after "Byte-", read as hex: "Byte-1b" gives character code 27 with scan
  // code 0.
  if (name.size() == 7 && name.substr(0, 5) == "Byte-") {
    return KeyEvent{static_cast<uint8_t>(std::stoi(std::string(name.substr(5)), nullptr, 16)), 0};
  }
  throw std::invalid_argument("no such key: " + std::string(name));
}

}  // namespace

std::vector<KeyEvent> parse_key_script(std::string_view script) {
  std::vector<KeyEvent> keys;
  for (size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    // Blanks only separate, so a typed space must be written as <Space>.
    if (c == ' ' || c == '\n' || c == '\t') continue;
    if (c == '<') {
      // A name runs to the next '>': "<Enter>" gives "Enter"; i is set to the '>' and the loop's
      // ++i steps past it, so a literal '<' must be written <Lt>.
      size_t end = script.find('>', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unclosed key name in script");
      keys.push_back(named_key(script.substr(i + 1, end - i - 1)));
      i = end;
      continue;
    }
    // Any other character is typed as itself, with the scan code scan::of_letter gives it.
    keys.push_back(KeyEvent{static_cast<uint8_t>(c), scan::of_letter(c)});
  }
  return keys;
}
