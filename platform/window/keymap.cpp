#include "platform/window/keymap.hpp"

#include "platform/terminal/cp437.hpp"

namespace {

// BIOS scan codes of the PC keyboard.
constexpr uint8_t SCAN_ESC = 0x01, SCAN_BACKSPACE = 0x0E, SCAN_TAB = 0x0F, SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_F1 = 0x3B, SCAN_SHIFT_F1 = 0x54, SCAN_CTRL_F1 = 0x5E, SCAN_ALT_F1 = 0x68;
constexpr uint8_t SCAN_F11 = 0x85, SCAN_SHIFT_F11 = 0x87, SCAN_CTRL_F11 = 0x89, SCAN_ALT_F11 = 0x8B;
constexpr uint8_t SCAN_ALT_1 = 0x78;  // Alt+1-9, then Alt+0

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

// The cursor block and, with Num Lock off, the keypad: scan codes plain and
// with Ctrl (0 where the BIOS gives the plain one).
struct CursorKey {
  SDL_Keycode sym;
  SDL_Keycode keypad_sym;
  uint8_t scan_code;
  uint8_t ctrl_scan_code;
};
constexpr CursorKey CURSOR_KEYS[] = {
    {SDLK_UP, SDLK_KP_8, 0x48, 0x8D},     {SDLK_DOWN, SDLK_KP_2, 0x50, 0x91},
    {SDLK_LEFT, SDLK_KP_4, 0x4B, 0x73},   {SDLK_RIGHT, SDLK_KP_6, 0x4D, 0x74},
    {SDLK_HOME, SDLK_KP_7, 0x47, 0x77},   {SDLK_END, SDLK_KP_1, 0x4F, 0x75},
    {SDLK_PAGEUP, SDLK_KP_9, 0x49, 0x84}, {SDLK_PAGEDOWN, SDLK_KP_3, 0x51, 0x76},
    {SDLK_INSERT, SDLK_KP_0, 0x52, 0x92}, {SDLK_DELETE, SDLK_KP_PERIOD, 0x53, 0x93},
};

// Ctrl with the punctuation keys that give the control codes 27-31.
struct CtrlPunct {
  SDL_Keycode sym;
  uint8_t char_code;
};
constexpr CtrlPunct CTRL_PUNCT[] = {
    {SDLK_LEFTBRACKET, 27}, {SDLK_BACKSLASH, 28}, {SDLK_RIGHTBRACKET, 29}, {SDLK_6, 30}, {SDLK_MINUS, 31},
};

KeyEvent extended(uint8_t scan_code) { return KeyEvent{0, scan_code}; }

}  // namespace

uint8_t pc_scan_code(SDL_Scancode place) {
  for (const Place& p : TYPING_KEYS) {
    if (p.place == place) return p.scan_code;
  }
  return 0;
}

std::optional<KeyEvent> key_from_press(SDL_Keycode sym, SDL_Scancode place, uint16_t mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  // AltGr types characters on many layouts: only a plain Alt is Alt.
  const bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    uint8_t base = ctrl ? SCAN_CTRL_F1 : alt ? SCAN_ALT_F1 : shift ? SCAN_SHIFT_F1 : SCAN_F1;
    return extended(static_cast<uint8_t>(base + (sym - SDLK_F1)));
  }
  if (sym == SDLK_F11 || sym == SDLK_F12) {
    uint8_t base = ctrl ? SCAN_CTRL_F11 : alt ? SCAN_ALT_F11 : shift ? SCAN_SHIFT_F11 : SCAN_F11;
    return extended(static_cast<uint8_t>(base + (sym - SDLK_F11)));
  }
  for (const CursorKey& k : CURSOR_KEYS) {
    if (sym == k.sym || (sym == k.keypad_sym && !num_lock)) {
      return extended(ctrl ? k.ctrl_scan_code : k.scan_code);
    }
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyEvent{static_cast<uint8_t>(ctrl ? 10 : 13), SCAN_ENTER};
    case SDLK_ESCAPE:
      return KeyEvent{27, SCAN_ESC};
    case SDLK_BACKSPACE:
      return KeyEvent{static_cast<uint8_t>(ctrl ? 127 : 8), SCAN_BACKSPACE};
    case SDLK_TAB:
      return shift ? extended(SCAN_TAB) : KeyEvent{9, SCAN_TAB};
    default:
      break;
  }
  const uint8_t scan_code = pc_scan_code(place);
  const bool letter = sym >= SDLK_a && sym <= SDLK_z;
  const bool digit = sym >= SDLK_0 && sym <= SDLK_9;
  if (alt && letter) return extended(scan_code);
  if (alt && digit) return extended(static_cast<uint8_t>(SCAN_ALT_1 + (sym == SDLK_0 ? 9 : sym - SDLK_1)));
  if (ctrl && letter) return KeyEvent{static_cast<uint8_t>(sym - SDLK_a + 1), scan_code};
  if (ctrl) {
    for (const CtrlPunct& p : CTRL_PUNCT) {
      if (sym == p.sym) return KeyEvent{p.char_code, scan_code};
    }
  }
  return std::nullopt;
}

std::vector<KeyEvent> keys_from_text(const char* utf8, uint8_t scan_code) {
  std::vector<KeyEvent> keys;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    // One UTF-8 character; a malformed one is skipped byte by byte.
    char32_t ch = *p;
    int more = ch < 0x80 ? 0 : (ch & 0xE0) == 0xC0 ? 1 : (ch & 0xF0) == 0xE0 ? 2 : (ch & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) {
      ++p;
      continue;
    }
    if (more > 0) ch &= 0x3F >> more;
    int n = 1;
    for (; n <= more && (p[n] & 0xC0) == 0x80; ++n) ch = (ch << 6) | (p[n] & 0x3F);
    p += n;
    if (n <= more) continue;
    if (ch >= 0x20 && ch <= 0x7E) {
      keys.push_back(KeyEvent{static_cast<uint8_t>(ch), scan_code});
    } else if (ch >= 0x80) {
      // As a PC types it with Alt and the keypad; the pictures of the
      // control codes are not taken, they would act as Enter, Esc and such.
      int code = cp437_from_unicode(ch);
      if (code >= 0x80) keys.push_back(KeyEvent{static_cast<uint8_t>(code), 0});
    }
  }
  return keys;
}
