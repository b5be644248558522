// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"
#include "platform/window/keymap.hpp"

namespace {

// sym is the key as the layout names it; place is the key's physical position; mod is the SDL
// modifier mask. what labels the case in failure traces.
struct Press {
  const char* what;
  SDL_Keycode sym;
  SDL_Scancode place;
  uint16_t mod;
};

// Passes the press through key_from_press and then translate_key. If no key comes out, the failure
// is recorded and 0 is returned, so the caller's comparison fails as well.
uint8_t key_code(const Press& p) {
  std::optional<KeyEvent> key = key_from_press(p.sym, p.place, p.mod);
  EXPECT_TRUE(key.has_value()) << p.what;
  return key ? translate_key(*key) : 0;
}

// Every key of the extended-key table, as a window delivers it.
TEST(WindowKeys, EveryKeyOfTheExtendedKeyTableCanBePressed) {
  struct Case {
    Press press;
    uint8_t code;
  };
  // The keypad cases carry no KMOD_NUM, so they count as Num Lock off and must give the same codes
  // as the cursor keys, 0x1E and 0xCB.
  std::vector<Case> cases = {
      {{"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE}, 0x1E},
      {{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE}, 0x1F},
      {{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE}, 0x1D},
      {{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE}, 0x1C},
      {{"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE}, 0xC8},
      {{"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE}, 0xC9},
      {{"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE}, 0xCA},
      {{"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE}, 0xCB},
      {{"Ctrl+Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LCTRL}, 0xCC},
      {{"Ctrl+End", SDLK_END, SDL_SCANCODE_END, KMOD_RCTRL}, 0xCD},
      {{"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE}, 0xCE},
      {{"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE}, 0xCF},
      {{"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL}, 0xD1},
      {{"Ctrl+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LCTRL}, 0xD0},
      {{"keypad 8, Num Lock off", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE}, 0x1E},
      {{"keypad 3, Num Lock off", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE}, 0xCB},
  };
  // SDL numbers F1-F10 consecutively in both keycodes and scancodes. The expected codes run in
  // blocks of ten: plain at 0xD2, Shift at 0xDC, Ctrl at 0xE6, Alt at 0xF0. Ctrl+F3, for example,
  // is 0xE6 + 2 = 0xE8.
  for (int n = 0; n < 10; ++n) {
    auto sym = static_cast<SDL_Keycode>(SDLK_F1 + n);
    auto place = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n);
    auto u = static_cast<uint8_t>(n);
    cases.push_back({{"F", sym, place, KMOD_NONE}, static_cast<uint8_t>(0xD2 + u)});
    cases.push_back({{"Shift+F", sym, place, KMOD_LSHIFT}, static_cast<uint8_t>(0xDC + u)});
    cases.push_back({{"Ctrl+F", sym, place, KMOD_LCTRL}, static_cast<uint8_t>(0xE6 + u)});
    cases.push_back({{"Alt+F", sym, place, KMOD_LALT}, static_cast<uint8_t>(0xF0 + u)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.press.what << " " << int(c.code));
    EXPECT_EQ(key_code(c.press), c.code);
  }
  // Right Shift counts the same as left: F9 is n = 8, so 0xDC + 8 = 0xE4.
  EXPECT_EQ(key_code({"Shift+F9", SDLK_F9, SDL_SCANCODE_F9, KMOD_RSHIFT}), 0xE4);
}

TEST(WindowKeys, KeysWithCharacterCodesGiveThePcCodes) {
  struct Case {
    Press press;
    KeyEvent key;
  };
  const Case cases[] = {
      {{"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE}, {13, 0x1C}},
      {{"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE}, {13, 0x1C}},
      {{"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE}, {27, 0x01}},
      {{"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE}, {8, 0x0E}},
      {{"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE}, {9, 0x0F}},
      {{"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL}, {1, 0x1E}},
      {{"Ctrl+C", SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL}, {3, 0x2E}},
      {{"Ctrl+Shift+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT}, {26, 0x2C}},
      {{"Ctrl+]", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL}, {29, 0x1B}},
      {{"Alt+N", SDLK_n, SDL_SCANCODE_N, KMOD_LALT}, {0, 0x31}},
      {{"Alt+A", SDLK_a, SDL_SCANCODE_A, KMOD_RALT}, {0, 0x1E}},
      {{"Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT}, {0, 0x78}},
      {{"Alt+0", SDLK_0, SDL_SCANCODE_0, KMOD_LALT}, {0, 0x81}},
      // The window needs no stand-ins: Alt+comma keeps the PC's code, that of 3.
      {{"Alt+comma", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LALT}, {0, 0x33}},
      {{"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE}, {0, 0x85}},
      // Modifiers as the PC counts them: Alt before Ctrl, none ever dropped.
      {{"Alt+Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT}, {0, 0x98}},
      {{"Ctrl+Alt+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LCTRL | KMOD_LALT}, {0, 0x68}},
      {{"Ctrl+Alt+a", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT}, {0, 0x1E}},
      {{"Alt+Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LALT}, {0, 0x01}},
      {{"Ctrl+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL}, {10, 0x1C}},
      {{"Alt+1 on a layout with & there", SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_LALT}, {0, 0x78}},
  };
  // Both fields are compared as int, so a failure prints numbers rather than raw characters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press.what);
    std::optional<KeyEvent> key = key_from_press(c.press.sym, c.press.place, c.press.mod);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(int(key->char_code), int(c.key.char_code));
    EXPECT_EQ(int(key->scan_code), int(c.key.scan_code));
  }
  // Alt+A is not in the extended-key table; F11 neither, nor Alt+Up: the
  // editor has no use for them.
  EXPECT_EQ(translate_key(*key_from_press(SDLK_a, SDL_SCANCODE_A, KMOD_LALT)), 0xFF);
  EXPECT_EQ(translate_key(*key_from_press(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE)), 0xFF);
  EXPECT_EQ(translate_key(*key_from_press(SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT)), 0xFF);
}

TEST(WindowKeys, TypingKeysWaitForTheirTextWhichKeepsTheLayoutsCharacter) {
  const Press typing[] = {
      {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE},
      {"Shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT},
      {"=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT},
      {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE},
      {"keypad 8, Num Lock on", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM},
      {"AltGr+q", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT | KMOD_MODE},
  };
  // Keys that type a character give no event on the press. They wait for the text event, which
  // carries the character the layout produced; this includes keypad 8 with Num Lock on and
  // AltGr+q.
  for (const Press& p : typing) EXPECT_FALSE(key_from_press(p.sym, p.place, p.mod).has_value()) << p.what;

  // pc_scan_code turns the SDL position into the PC scan code, and the text's character is paired
  // with it. Equals gives 0x0D here and Q gives 0x10.
  EXPECT_EQ(keys_from_text("+", pc_scan_code(SDL_SCANCODE_EQUALS)), (std::vector<KeyEvent>{{'+', 0x0D}}));
  EXPECT_EQ(keys_from_text("q", pc_scan_code(SDL_SCANCODE_Q)), (std::vector<KeyEvent>{{'q', 0x10}}));
  // Beyond ASCII: the PC's code where it has one (é 0x82, £ 0x9C), else
  // dropped (€, the smiling face that stands for code 1), malformed bytes too.
  EXPECT_EQ(keys_from_text("caf\xC3\xA9", 0x12), (std::vector<KeyEvent>{{'c', 0x12}, {'a', 0x12}, {'f', 0x12}, {0x82, 0}}));
  // Every kept character gets the scan code passed in; characters beyond ASCII get 0 instead. In
  // this text £ is kept, € and the face are dropped, the stray 0xFF byte and the unfinished 0xC3
  // at the end are dropped, and x is kept.
  EXPECT_EQ(keys_from_text("\xC2\xA3\xE2\x82\xAC\xE2\x98\xBA\xFFx\xC3", 0),
            (std::vector<KeyEvent>{{0x9C, 0}, {'x', 0}}));
}

}  // namespace
