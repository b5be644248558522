// SPDX-License-Identifier: MIT
#include "platform/window/keymap.hpp"

#include <string_view>

#include "console/pc_keyboard.hpp"
#include "console/utf8.hpp"

namespace {

struct Place {
  SDL_Scancode place;
  uint8_t scan_code;
};

// The keys that type characters, by their place on the keyboard.
constexpr Place TYPING_KEYS[] = {
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_KP_DIVIDE, 0x35}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
};

// The cursor block and, with Num Lock off, the keypad.
struct CursorKey {
  SDL_Keycode sym;
  SDL_Keycode keypad_sym;
  PcKey key;
};
constexpr CursorKey CURSOR_KEYS[] = {
    {SDLK_UP, SDLK_KP_8, PcKey::Up},         {SDLK_DOWN, SDLK_KP_2, PcKey::Down},
    {SDLK_LEFT, SDLK_KP_4, PcKey::Left},     {SDLK_RIGHT, SDLK_KP_6, PcKey::Right},
    {SDLK_HOME, SDLK_KP_7, PcKey::Home},     {SDLK_END, SDLK_KP_1, PcKey::End},
    {SDLK_PAGEUP, SDLK_KP_9, PcKey::PgUp},   {SDLK_PAGEDOWN, SDLK_KP_3, PcKey::PgDn},
    {SDLK_INSERT, SDLK_KP_0, PcKey::Ins},    {SDLK_DELETE, SDLK_KP_PERIOD, PcKey::Del},
};

// The key that is not a typing key, if it is one.
std::optional<PcKey> pc_key_of(SDL_Keycode sym, bool num_lock) {
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return pc_function_key(static_cast<int>(sym - SDLK_F1) + 1);
  for (const CursorKey& k : CURSOR_KEYS) {
    if (sym == k.sym || (sym == k.keypad_sym && !num_lock)) return k.key;
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return PcKey::Enter;
    case SDLK_ESCAPE: return PcKey::Esc;
    case SDLK_BACKSPACE: return PcKey::Backspace;
    case SDLK_TAB: return PcKey::Tab;
    default: return std::nullopt;
  }
}

}  // namespace

uint8_t pc_scan_code(SDL_Scancode place) {
  for (const Place& p : TYPING_KEYS) {
    if (p.place == place) return p.scan_code;
  }
  return 0;
}

std::optional<KeyEvent> key_from_press(SDL_Keycode sym, SDL_Scancode place, uint16_t mod) {
  unsigned modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= MOD_SHIFT;
  if (mod & KMOD_CTRL) modifiers |= MOD_CTRL;
  // AltGr types characters on many layouts: only a plain Alt is Alt.
  if ((mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0) modifiers |= MOD_ALT;

  if (std::optional<PcKey> key = pc_key_of(sym, (mod & KMOD_NUM) != 0)) return pc_key(*key, modifiers);
  // A typing key is whole here only with Ctrl or Alt; its character comes
  // as the layout has it (SDL names the key by its unshifted character).
  if ((modifiers & (MOD_CTRL | MOD_ALT)) == 0 || sym < 0x20 || sym >= 0x80) return std::nullopt;
  return pc_character(static_cast<char32_t>(sym), modifiers, pc_scan_code(place));
}

std::vector<KeyEvent> keys_from_text(const char* utf8, uint8_t scan_code) {
  std::vector<KeyEvent> keys;
  std::string_view text(utf8);
  while (!text.empty()) {
    Utf8Char next = utf8_next(text);
    if (next.kind == Utf8Char::Kind::incomplete) break;
    text.remove_prefix(next.length);
    if (next.kind == Utf8Char::Kind::invalid) continue;
    // Beyond ASCII a character has no key of its own: no scan code.
    if (std::optional<KeyEvent> key = pc_character(next.ch, 0, scan_code)) keys.push_back(*key);
  }
  return keys;
}
