// SPDX-License-Identifier: MIT
// The PC keyboard: what every key gives, alone and with Shift, Ctrl and Alt,
// whichever backend learned of it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "console/keys.hpp"
#include "console/pc_keyboard.hpp"

namespace {

// The modifier masks are single bits that the cases combine with |, and NONE is 0 so that a case
// can ask for a key pressed alone.
constexpr unsigned NONE = 0, SHIFT = MOD_SHIFT, CTRL = MOD_CTRL, ALT = MOD_ALT;

// Names the modifiers of a failing case in a fixed order, Ctrl, Alt, Shift, whatever order the
// bits were combined in. For example, CTRL | SHIFT reads "Ctrl+Shift+" and NONE gives an empty
// prefix, so the message reads like the key press it stands for.
std::string mods_name(unsigned m) {
  std::string s;
  if (m & CTRL) s += "Ctrl+";
  if (m & ALT) s += "Alt+";
  if (m & SHIFT) s += "Shift+";
  return s;
}

// Renders an event as "{char code, 0xSS}", with the scan code in two upper-case hex digits, so
// Enter reads "{13, 0x1C}". An empty optional, which pc_character gives for a character it cannot
// type, reads "no key".
std::string shown(std::optional<KeyEvent> k) {
  if (!k) return "no key";
  return "{" + std::to_string(k->char_code) + ", 0x" + [](int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02X", v);
    return std::string(b);
  }(k->scan_code) + "}";
}

// Builds an event with character code 0, which is the form of every expected extended key in these
// tables, so only the scan code tells such keys apart.
KeyEvent ext(uint8_t scan_code) { return KeyEvent{0, scan_code}; }

// The key name in each case only feeds the failure message and never reaches pc_key.
TEST(PcKeyboard, KeysThatAreNotTypingKeys) {
  struct Case {
    const char* key_name;
    PcKey key;
    unsigned mods;
    KeyEvent expected;
  };
  // The function keys keep fixed distances: F1's Shift, Ctrl and Alt codes lie 0x19, 0x23 and 0x2D
  // above its plain 0x3B, and F10's Alt code 0x71 is its 0x44 plus 0x2D, while F11 and F12 have
  // codes of their own. With two modifiers held, a case expects the code of the one that counts
  // first, so Ctrl+Alt+F1 equals Alt+F1. For the character keys, Ctrl turns Enter's 13 into 10 and
  // Backspace's 8 into 127, Alt drops the character and leaves only the scan code, and Shift+Tab
  // keeps Tab's scan code but loses its 9.
  const Case cases[] = {
      // The cursor block: Shift leaves it alone; Alt counts before Ctrl.
      {"Up", PcKey::Up, NONE, ext(0x48)},
      {"Up", PcKey::Up, SHIFT, ext(0x48)},
      {"Up", PcKey::Up, CTRL, ext(0x8D)},
      {"Up", PcKey::Up, ALT, ext(0x98)},
      {"Up", PcKey::Up, CTRL | ALT, ext(0x98)},
      {"Up", PcKey::Up, SHIFT | CTRL, ext(0x8D)},
      {"Down", PcKey::Down, NONE, ext(0x50)},
      {"Down", PcKey::Down, ALT, ext(0xA0)},
      {"Left", PcKey::Left, CTRL, ext(0x73)},
      {"Right", PcKey::Right, CTRL, ext(0x74)},
      {"Right", PcKey::Right, ALT, ext(0x9D)},
      {"Home", PcKey::Home, CTRL, ext(0x77)},
      {"End", PcKey::End, CTRL, ext(0x75)},
      {"PgUp", PcKey::PgUp, CTRL, ext(0x84)},
      {"PgDn", PcKey::PgDn, CTRL, ext(0x76)},
      {"Ins", PcKey::Ins, NONE, ext(0x52)},
      {"Ins", PcKey::Ins, ALT, ext(0xA2)},
      {"Del", PcKey::Del, CTRL, ext(0x93)},
      // Function keys: Alt, then Ctrl, then Shift.
      {"F1", PcKey::F1, NONE, ext(0x3B)},
      {"F1", PcKey::F1, SHIFT, ext(0x54)},
      {"F1", PcKey::F1, CTRL, ext(0x5E)},
      {"F1", PcKey::F1, ALT, ext(0x68)},
      {"F1", PcKey::F1, CTRL | ALT, ext(0x68)},
      {"F1", PcKey::F1, SHIFT | CTRL, ext(0x5E)},
      {"F1", PcKey::F1, SHIFT | ALT, ext(0x68)},
      {"F5", PcKey::F5, NONE, ext(0x3F)},
      {"F9", PcKey::F9, SHIFT, ext(0x5C)},
      {"F10", PcKey::F10, NONE, ext(0x44)},
      {"F10", PcKey::F10, ALT, ext(0x71)},
      {"F11", PcKey::F11, NONE, ext(0x85)},
      {"F11", PcKey::F11, SHIFT, ext(0x87)},
      {"F12", PcKey::F12, NONE, ext(0x86)},
      {"F12", PcKey::F12, CTRL, ext(0x8A)},
      {"F12", PcKey::F12, CTRL | ALT, ext(0x8C)},
      // Keys with a character of their own.
      {"Enter", PcKey::Enter, NONE, {13, 0x1C}},
      {"Enter", PcKey::Enter, SHIFT, {13, 0x1C}},
      {"Enter", PcKey::Enter, CTRL, {10, 0x1C}},
      {"Enter", PcKey::Enter, ALT, ext(0x1C)},
      {"Esc", PcKey::Esc, NONE, {27, 0x01}},
      {"Esc", PcKey::Esc, CTRL, {27, 0x01}},
      {"Esc", PcKey::Esc, ALT, ext(0x01)},
      {"Backspace", PcKey::Backspace, NONE, {8, 0x0E}},
      {"Backspace", PcKey::Backspace, CTRL, {127, 0x0E}},
      {"Backspace", PcKey::Backspace, ALT, ext(0x0E)},
      {"Tab", PcKey::Tab, NONE, {9, 0x0F}},
      {"Tab", PcKey::Tab, SHIFT, ext(0x0F)},
      {"Tab", PcKey::Tab, CTRL, ext(0x94)},
      {"Tab", PcKey::Tab, ALT, ext(0xA5)},
  };
  // Every case runs even after one fails, since EXPECT_EQ records a failure and goes on. The
  // message prints both events through shown.
  for (const Case& c : cases) {
    KeyEvent got = pc_key(c.key, c.mods);
    EXPECT_EQ(got, c.expected) << mods_name(c.mods) << c.key_name << " gave " << shown(got) << ", not "
                               << shown(c.expected);
  }
}

TEST(PcKeyboard, TypingKeys) {
  struct Case {
    const char* what;
    char32_t ch;
    unsigned mods;
    uint8_t scan_code;  // of the key that typed it, 0 when not known
    // An empty optional means the character yields no key at all, as for the euro sign, a control
    // code, or Alt on a key whose scan code is 0.
    std::optional<KeyEvent> expected;
  };
  // Ctrl cases expect the character's low five bits, so '[' (0x5B) gives 0x5B & 0x1F = 27 and '\\'
  // gives 28. '6' and '-' instead give 30 and 31, Ctrl+2 gives character 0 with its scan code, and
  // Ctrl+Space keeps the space. Alt cases expect the scan code passed in, except on the top row,
  // whose codes sit 0x76 above it: '1' at 0x02 gives 0x78 and '=' at 0x0D gives 0x83. The scan
  // code is taken as given, so an a lying where Q does (0x10) keeps 0x10.
  const Case cases[] = {
      // Typed as they are; Shift is already in the character.
      {"a", U'a', NONE, 0x1E, KeyEvent{'a', 0x1E}},
      {"A", U'A', SHIFT, 0x1E, KeyEvent{'A', 0x1E}},
      {"+", U'+', SHIFT, 0x0D, KeyEvent{'+', 0x0D}},
      {"space", U' ', NONE, 0x39, KeyEvent{' ', 0x39}},
      {"q of an unknown key", U'q', NONE, 0, KeyEvent{'q', 0}},
      // Beyond ASCII: the code-page-437 code, without scan code.
      {"e acute", U'\u00E9', NONE, 0x03, KeyEvent{0x82, 0}},
      {"pound sign", U'\u00A3', NONE, 0, KeyEvent{0x9C, 0}},
      {"euro sign (not in the code page)", U'\u20AC', NONE, 0, std::nullopt},
      {"smiling face (code 1's picture)", U'\u263A', NONE, 0, std::nullopt},
      {"a control code", U'\r', NONE, 0, std::nullopt},
      {"delete", U'\x7F', NONE, 0, std::nullopt},
      // Ctrl: the control codes.
      {"Ctrl+a", U'a', CTRL, 0x1E, KeyEvent{1, 0x1E}},
      {"Ctrl+Shift+Z", U'Z', CTRL | SHIFT, 0x2C, KeyEvent{26, 0x2C}},
      {"Ctrl+a where Q lies", U'a', CTRL, 0x10, KeyEvent{1, 0x10}},
      {"Ctrl+[", U'[', CTRL, 0x1A, KeyEvent{27, 0x1A}},
      {"Ctrl+\\", U'\\', CTRL, 0x2B, KeyEvent{28, 0x2B}},
      {"Ctrl+]", U']', CTRL, 0x1B, KeyEvent{29, 0x1B}},
      {"Ctrl+6", U'6', CTRL, 0x07, KeyEvent{30, 0x07}},
      {"Ctrl+^", U'^', CTRL | SHIFT, 0x07, KeyEvent{30, 0x07}},
      {"Ctrl+-", U'-', CTRL, 0x0C, KeyEvent{31, 0x0C}},
      {"Ctrl+2", U'2', CTRL, 0x03, ext(0x03)},
      {"Ctrl+Space", U' ', CTRL, 0x39, KeyEvent{' ', 0x39}},
      {"Ctrl+;", U';', CTRL, 0x27, std::nullopt},
      {"Ctrl+1", U'1', CTRL, 0x02, std::nullopt},
      {"Ctrl+e acute", U'\u00E9', CTRL, 0, std::nullopt},
      // Alt: the key's scan code; the top row has codes of its own.
      {"Alt+a", U'a', ALT, 0x1E, ext(0x1E)},
      {"Alt+N", U'N', ALT | SHIFT, 0x31, ext(0x31)},
      {"Alt+a where Q lies", U'a', ALT, 0x10, ext(0x10)},
      {"Alt+1", U'1', ALT, 0x02, ext(0x78)},
      {"Alt+!", U'!', ALT | SHIFT, 0x02, ext(0x78)},
      {"Alt+9", U'9', ALT, 0x0A, ext(0x80)},
      {"Alt+0", U'0', ALT, 0x0B, ext(0x81)},
      {"Alt+-", U'-', ALT, 0x0C, ext(0x82)},
      {"Alt+=", U'=', ALT, 0x0D, ext(0x83)},
      {"Alt+,", U',', ALT, 0x33, ext(0x33)},
      {"Alt+Space", U' ', ALT, 0x39, KeyEvent{' ', 0x39}},
      {"Alt+e acute", U'\u00E9', ALT, 0, std::nullopt},
      {"Alt with a key of no known place", U'a', ALT, 0, std::nullopt},
      // Ctrl and Alt: Alt counts first.
      {"Ctrl+Alt+a", U'a', CTRL | ALT, 0x1E, ext(0x1E)},
      {"Ctrl+Alt+6", U'6', CTRL | ALT, 0x07, ext(0x7D)},
  };
  // A character beyond ASCII comes back with scan code 0 even when one is passed in, so é with
  // 0x03 gives {0x82, 0}.
  for (const Case& c : cases) {
    std::optional<KeyEvent> got = pc_character(c.ch, c.mods, c.scan_code);
    EXPECT_EQ(got, c.expected) << c.what << " gave " << shown(got) << ", not " << shown(c.expected);
  }
}

// A terminal cannot tell where a key lies: it takes the US keyboard's place.
TEST(PcKeyboard, ScanCodesOfTheUsKeyboard) {
  // Each pair is a character and the scan code of its key on the US layout. The shifted and
  // unshifted characters of one key share a code ('1' and '!' both give 0x02), while tab, é and
  // DEL give 0.
  const std::pair<char32_t, uint8_t> places[] = {
      {U'a', 0x1E}, {U'A', 0x1E}, {U'z', 0x2C}, {U'1', 0x02}, {U'!', 0x02}, {U'0', 0x0B}, {U'@', 0x03},
      {U'=', 0x0D}, {U'+', 0x0D}, {U' ', 0x39}, {U'[', 0x1A}, {U'`', 0x29}, {U'~', 0x29}, {U'/', 0x35},
      {U'?', 0x35}, {U'\'', 0x28}, {U'"', 0x28}, {U'\t', 0},  {U'\u00E9', 0}, {U'\x7F', 0},
  };
  // std::hex prints the code point of a failing character in hex, so é shows as "U+e9".
  for (auto [ch, scan_code] : places) EXPECT_EQ(pc_scan_code_of(ch), scan_code) << "U+" << std::hex << int(ch);
  // scan::of_letter must agree with pc_scan_code_of on all 26 lower-case letters, and it gives 0
  // for a character that is no letter, such as '1'.
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_EQ(scan::of_letter(c), pc_scan_code_of(static_cast<char32_t>(c))) << c;
  EXPECT_EQ(scan::of_letter('1'), 0);
}

// Every key the editor knows by its extended code is some key with some
// modifiers.
TEST(PcKeyboard, EveryExtendedKeyCanBePressed) {
  // For each entry of extended_key_table, the search tries every PcKey from 0 through Tab, with no
  // modifier or a single one. The cast assumes that PcKey values run from 0 to Tab without gaps.
  // Combinations are never tried, so each table entry must be reachable with at most one modifier.
  for (const ExtendedKey& e : extended_key_table) {
    bool found = false;
    for (int k = 0; k <= static_cast<int>(PcKey::Tab) && !found; ++k) {
      for (unsigned m : {NONE, SHIFT, CTRL, ALT}) found = found || pc_key(static_cast<PcKey>(k), m) == ext(e.scan_code);
    }
    // int{} prints the scan code as a number rather than as a character.
    EXPECT_TRUE(found) << "scan code " << int{e.scan_code};
  }
}

}  // namespace
