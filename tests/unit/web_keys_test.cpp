// SPDX-License-Identifier: MIT
// The browser's keydown events as the PC keyboard's keys: a table of what
// the page passes (key, code, modifiers) and the character code and scan
// code the program then reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "platform/web/dom_keys.hpp"

namespace {

struct Case {
  const char* key;
  const char* code;
  unsigned modifiers;
  std::optional<KeyEvent> gives;
};

constexpr unsigned SHIFT = DOM_SHIFT, CTRL = DOM_CTRL, ALT = DOM_ALT, META = DOM_META, ALT_GRAPH = DOM_ALT_GRAPH;
constexpr std::nullopt_t NOTHING = std::nullopt;

KeyEvent ext(uint8_t scan_code) { return KeyEvent{0, scan_code}; }

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::optional<KeyEvent> got = key_from_dom(c.key, c.code, c.modifiers);
    SCOPED_TRACE(testing::Message() << "key \"" << c.key << "\" code " << c.code << " modifiers " << c.modifiers);
    ASSERT_EQ(got.has_value(), c.gives.has_value());
    if (got) {
      EXPECT_EQ(int(got->char_code), int(c.gives->char_code));
      EXPECT_EQ(int(got->scan_code), int(c.gives->scan_code));
    }
  }
}

TEST(WebKeys, TheCursorBlockAndTheKeypadWithNumLockOff) {
  check({
      {"ArrowUp", "ArrowUp", 0, ext(scan::UP)},
      {"ArrowDown", "ArrowDown", 0, ext(scan::DOWN)},
      {"ArrowLeft", "ArrowLeft", 0, ext(scan::LEFT)},
      {"ArrowRight", "ArrowRight", 0, ext(scan::RIGHT)},
      {"ArrowLeft", "ArrowLeft", CTRL, ext(scan::CTRL_LEFT)},
      {"ArrowRight", "ArrowRight", CTRL, ext(scan::CTRL_RIGHT)},
      {"ArrowUp", "ArrowUp", ALT, ext(0x98)},  // Alt+Up is Alt+Up, never Up
      {"ArrowUp", "ArrowUp", SHIFT, ext(scan::UP)},
      {"PageUp", "PageUp", 0, ext(scan::PGUP)},
      {"PageDown", "PageDown", 0, ext(scan::PGDN)},
      {"Home", "Home", CTRL, ext(scan::CTRL_HOME)},
      {"End", "End", CTRL, ext(scan::CTRL_END)},
      {"Insert", "Insert", 0, ext(scan::INS)},
      {"Delete", "Delete", 0, ext(scan::DEL)},
      // The keypad with Num Lock off: the browser names the cursor keys.
      {"ArrowUp", "Numpad8", 0, ext(scan::UP)},
      {"PageDown", "Numpad3", 0, ext(scan::PGDN)},
      {"Insert", "Numpad0", 0, ext(scan::INS)},
      {"Delete", "NumpadDecimal", 0, ext(scan::DEL)},
      {"Clear", "Numpad5", 0, NOTHING},
  });
}

TEST(WebKeys, FunctionKeysAloneAndWithEachModifier) {
  std::vector<Case> cases;
  static const char* const names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  for (uint8_t n = 0; n < 10; ++n) {
    cases.push_back({names[n], names[n], 0, ext(static_cast<uint8_t>(scan::F1 + n))});
    cases.push_back({names[n], names[n], SHIFT, ext(static_cast<uint8_t>(scan::SHIFT_F1 + n))});
    cases.push_back({names[n], names[n], CTRL, ext(static_cast<uint8_t>(scan::CTRL_F1 + n))});
    cases.push_back({names[n], names[n], ALT, ext(static_cast<uint8_t>(scan::ALT_F1 + n))});
    // Alt counts before Ctrl, Ctrl before Shift.
    cases.push_back({names[n], names[n], CTRL | ALT | SHIFT, ext(static_cast<uint8_t>(scan::ALT_F1 + n))});
    cases.push_back({names[n], names[n], CTRL | SHIFT, ext(static_cast<uint8_t>(scan::CTRL_F1 + n))});
  }
  cases.push_back({"F11", "F11", 0, ext(scan::F11)});
  cases.push_back({"F12", "F12", SHIFT, ext(scan::SHIFT_F12)});
  cases.push_back({"F13", "F13", 0, NOTHING});
  cases.push_back({"F0", "F0", 0, NOTHING});
  cases.push_back({"F1x", "F1", 0, NOTHING});
  check(cases);
}

TEST(WebKeys, EnterEscBackspaceAndTab) {
  check({
      {"Enter", "Enter", 0, KeyEvent{13, scan::ENTER}},
      {"Enter", "NumpadEnter", 0, KeyEvent{13, scan::ENTER}},
      {"Enter", "Enter", CTRL, KeyEvent{10, scan::ENTER}},
      {"Escape", "Escape", 0, KeyEvent{27, scan::ESC}},
      {"Escape", "Escape", ALT, ext(scan::ESC)},  // Alt+Esc is not Esc
      {"Backspace", "Backspace", 0, KeyEvent{8, scan::BACKSPACE}},
      {"Backspace", "Backspace", CTRL, KeyEvent{127, scan::BACKSPACE}},
      {"Tab", "Tab", 0, KeyEvent{9, scan::TAB}},
      {"Tab", "Tab", SHIFT, ext(scan::TAB)},
  });
}

TEST(WebKeys, TypedCharactersAsTheLayoutTypesThem) {
  check({
      {"+", "Equal", SHIFT, KeyEvent{'+', 0x0D}},
      {"+", "NumpadAdd", 0, KeyEvent{'+', 0x4E}},
      {"a", "KeyA", 0, KeyEvent{'a', 0x1E}},
      {"A", "KeyA", SHIFT, KeyEvent{'A', 0x1E}},
      {" ", "Space", 0, KeyEvent{' ', scan::SPACE}},
      {"?", "Slash", SHIFT, KeyEvent{'?', 0x35}},
      {"|", "Backslash", SHIFT, KeyEvent{'|', 0x2B}},
      {"\\", "IntlBackslash", 0, KeyEvent{'\\', 0x56}},
      {"8", "Numpad8", 0, KeyEvent{'8', 0x48}},  // Num Lock on
      {"/", "NumpadDivide", 0, KeyEvent{'/', 0x35}},
      // A German layout: the key at the US Y types z, with the scan code of
      // its place, as the window gives it.
      {"z", "KeyY", 0, KeyEvent{'z', 0x15}},
      // AltGr typing @ on a German layout (Windows reports Ctrl and Alt too).
      {"@", "KeyQ", ALT_GRAPH | CTRL | ALT, KeyEvent{'@', 0x10}},
      // Beyond ASCII: the code-page-437 code, without a scan code.
      {"\xC3\xA9", "Digit2", 0, KeyEvent{0x82, 0}},   // é on a French layout
      {"\xC2\xA3", "Digit3", SHIFT, KeyEvent{0x9C, 0}},  // £ on a UK layout
      {"\xE2\x82\xAC", "KeyE", ALT_GRAPH, NOTHING},     // € is not in code page 437
      {"\xE2\x98\xBA", "KeyA", 0, NOTHING},             // nor are the pictures of control codes taken
  });
}

TEST(WebKeys, CtrlAndAltReadTheKeyNotTheCharacter) {
  check({
      {"z", "KeyZ", CTRL, KeyEvent{26, 0x2C}},
      {"y", "KeyY", CTRL, KeyEvent{25, 0x15}},
      {"Z", "KeyZ", CTRL | SHIFT, KeyEvent{26, 0x2C}},
      {"c", "KeyC", CTRL, KeyEvent{3, 0x2E}},
      {"[", "BracketLeft", CTRL, KeyEvent{27, 0x1A}},
      {"2", "Digit2", CTRL, ext(0x03)},  // the NUL key
      {"a", "KeyA", ALT, ext(0x1E)},
      // A Russian layout: Ctrl with the key at the US A is Ctrl+A.
      {"\xD1\x84", "KeyA", CTRL, KeyEvent{1, 0x1E}},
      // A Mac's Option with the key at the US A types a character.
      {"\xC3\xA5", "KeyA", ALT, ext(0x1E)},
      {"8", "Numpad8", ALT, NOTHING},
      {"-", "NumpadSubtract", CTRL, NOTHING},
  });
}

TEST(WebKeys, TheAlternativesForKeysASystemKeeps) {
  std::vector<Case> cases;
  static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  static const char* const codes[] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
                                      "Digit6", "Digit7", "Digit8", "Digit9", "Digit0"};
  for (uint8_t n = 0; n < 10; ++n) {
    cases.push_back({digits[n], codes[n], ALT, ext(static_cast<uint8_t>(scan::F1 + n))});
  }
  cases.push_back({"\xC2\xA1", "Digit1", ALT, ext(scan::F1)});  // a Mac's Option+1 types ¡
  cases.push_back({"!", "Digit1", ALT | SHIFT, ext(scan::F1)});
  cases.push_back({",", "Comma", ALT, ext(scan::CTRL_LEFT)});
  cases.push_back({".", "Period", ALT, ext(scan::CTRL_RIGHT)});
  cases.push_back({";", "Semicolon", ALT, ext(scan::ALT_LEFT)});
  cases.push_back({"'", "Quote", ALT, ext(scan::ALT_RIGHT)});
  cases.push_back({"\xE2\x89\xA4", "Comma", ALT, ext(scan::CTRL_LEFT)});  // Option+comma: ≤
  check(cases);
}

TEST(WebKeys, KeysThatGiveNothing) {
  check({
      {"Shift", "ShiftLeft", SHIFT, NOTHING},
      {"Control", "ControlLeft", CTRL, NOTHING},
      {"Alt", "AltLeft", ALT, NOTHING},
      {"AltGraph", "AltRight", ALT_GRAPH, NOTHING},
      {"CapsLock", "CapsLock", 0, NOTHING},
      {"Dead", "BracketLeft", 0, NOTHING},
      {"Unidentified", "", 0, NOTHING},
      {"", "", 0, NOTHING},
      {"ab", "KeyA", 0, NOTHING},  // two characters at once
      {"\xC3", "KeyA", 0, NOTHING},  // not UTF-8
      // The system's own modifier: its shortcuts stay its own.
      {"c", "KeyC", META, NOTHING},
      {"ArrowLeft", "ArrowLeft", META, NOTHING},
  });
}

// Every key of the extended-key table can be pressed in the browser.
TEST(WebKeys, EveryKeyTheEditorReadsCanBePressed) {
  struct Press {
    const char* key;
    const char* code;
    unsigned modifiers;
    uint8_t key_code;
  };
  const Press presses[] = {
      {"ArrowUp", "ArrowUp", 0, key::UP},        {"ArrowDown", "ArrowDown", 0, key::DOWN},
      {"ArrowLeft", "ArrowLeft", 0, key::LEFT},  {"ArrowRight", "ArrowRight", 0, key::RIGHT},
      {"PageUp", "PageUp", 0, key::PGUP},        {"PageDown", "PageDown", 0, key::PGDN},
      {"ArrowLeft", "ArrowLeft", CTRL, key::CTRL_LEFT}, {"ArrowRight", "ArrowRight", CTRL, key::CTRL_RIGHT},
      {"Insert", "Insert", 0, key::INS},         {"Delete", "Delete", 0, key::DEL},
      {"F1", "F1", 0, key::F1},                  {"F10", "F10", 0, key::F10},
      {"F9", "F9", SHIFT, key::SHIFT_F9},        {"+", "Equal", SHIFT, '+'},
      {"z", "KeyZ", CTRL, 26},                   {"y", "KeyY", CTRL, 25},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.key);
    const std::optional<KeyEvent> key = key_from_dom(p.key, p.code, p.modifiers);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(int(translate_key(*key)), int(p.key_code));
  }
}

}  // namespace
