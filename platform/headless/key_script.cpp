#include "platform/headless/key_script.hpp"

#include <string>

#include "console/keys.hpp"

namespace {

KeyEvent extended(uint8_t scan_code) { return KeyEvent{0, scan_code}; }

KeyEvent function_key(std::string_view name) {
  // name is "F1".."F12" possibly after a modifier prefix handled by the caller
  int n = std::stoi(std::string(name.substr(1)));
  if (n < 1 || n > 12) throw std::invalid_argument("no such function key: " + std::string(name));
  if (n == 11) return extended(scan::F11);
  if (n == 12) return extended(scan::F12);
  return extended(static_cast<uint8_t>(scan::F1 + n - 1));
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
  };
  for (const Named& n : table) {
    if (n.name == name) return n.key;
  }
  if (name.size() >= 2 && name[0] == 'F') return function_key(name);
  if (name.size() >= 4 && name[1] == '-' && name[2] == 'F') {
    KeyEvent f = function_key(name.substr(2));
    int n = f.scan_code - scan::F1;
    if (n < 0 || n > 9) throw std::invalid_argument("no such key: " + std::string(name));
    switch (name[0]) {
      case 'S': return extended(static_cast<uint8_t>(scan::SHIFT_F1 + n));
      case 'C': return extended(static_cast<uint8_t>(scan::CTRL_F1 + n));
      case 'A': return extended(static_cast<uint8_t>(scan::ALT_F1 + n));
      default: break;
    }
  }
  if (name.size() == 3 && name[0] == 'A' && name[1] == '-') {
    char c = name[2];
    if (c >= '1' && c <= '9') return extended(static_cast<uint8_t>(scan::ALT_1 + (c - '1')));
    if (c == '0') return extended(static_cast<uint8_t>(scan::ALT_1 + 9));
    if (uint8_t s = scan::of_letter(c); s != 0) return extended(s);
  }
  if (name.size() == 3 && name[0] == 'C' && name[1] == '-') {
    char c = name[2];
    if (c >= 'a' && c <= 'z') return KeyEvent{static_cast<uint8_t>(c - 'a' + 1), scan::of_letter(c)};
  }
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
    if (c == ' ' || c == '\n' || c == '\t') continue;
    if (c == '<') {
      size_t end = script.find('>', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unclosed key name in script");
      keys.push_back(named_key(script.substr(i + 1, end - i - 1)));
      i = end;
      continue;
    }
    keys.push_back(KeyEvent{static_cast<uint8_t>(c), scan::of_letter(c)});
  }
  return keys;
}
