#include "platform/terminal/key_decoder.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "platform/terminal/cp437.hpp"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t BEL = 0x07;

// Modifier bits as terminals number them (parameter value minus one).
constexpr unsigned SHIFT = 1, ALT = 2, CTRL = 4, META = 8;

// The keys without a character code that terminals encode.
enum class Key { Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12 };

Key f_key(int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); }

struct Scans {
  uint8_t plain, ctrl, alt;
};

// BIOS scan codes of the cursor keys alone, with Ctrl and with Alt; Shift
// leaves them unchanged.
constexpr Scans cursor_scans[] = {
    {0x48, 0x8D, 0x98},  // Up
    {0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x77, 0x97},  // Home
    {0x4F, 0x75, 0x9F},  // End
    {0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x93, 0xA3},  // Del
};

using Result = std::optional<KeyEvent>;

KeyEvent extended(uint8_t scan_code) { return KeyEvent{0, scan_code}; }

// The key as the PC keyboard reports it. With several modifiers Alt wins over
// Ctrl and Ctrl over Shift, as the BIOS has it.
Result bios_key(Key key, unsigned mods) {
  if (mods & META) mods |= ALT;
  int k = static_cast<int>(key);
  if (key < Key::F1) {
    const Scans& s = cursor_scans[k];
    return extended((mods & ALT) ? s.alt : (mods & CTRL) ? s.ctrl : s.plain);
  }
  int n = k - static_cast<int>(Key::F1);  // 0 for F1
  if (n < 10) {
    uint8_t base = (mods & ALT) ? scan::ALT_F1 : (mods & CTRL) ? scan::CTRL_F1 : (mods & SHIFT) ? scan::SHIFT_F1 : scan::F1;
    return extended(static_cast<uint8_t>(base + n));
  }
  n -= 10;  // F11, F12
  if (mods & ALT) return extended(static_cast<uint8_t>(scan::ALT_F11 + n));
  if (mods & CTRL) return extended(static_cast<uint8_t>(scan::CTRL_F11 + n));
  if (mods & SHIFT) return extended(static_cast<uint8_t>(scan::SHIFT_F11 + n));
  // F12 alone is the alternative for Shift+F9, which some consoles cannot send.
  if (n == 1) return extended(static_cast<uint8_t>(scan::SHIFT_F1 + 8));
  return extended(scan::F11);
}

// US PC keyboard: the scan code of the key that types each character 32-126.
constexpr uint8_t ascii_scans[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '-'/'
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // '0'-'?'
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // '@'-'O'
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 'P'-'_'
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // '`'-'o'
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // 'p'-'~'
};

// A single byte below 128 that is a key on its own.
Result byte_key(uint8_t b) {
  switch (b) {
    case 0: return extended(0x03);  // Ctrl+@ (Ctrl+2)
    case 8:
    case 127: return KeyEvent{8, scan::BACKSPACE};  // Backspace, whichever the terminal sends
    case 9: return KeyEvent{9, scan::TAB};
    case 13: return KeyEvent{13, scan::ENTER};
    case ESC: return KeyEvent{ESC, scan::ESC};
    case 28: return KeyEvent{28, 0x2B};
    case 29: return KeyEvent{29, 0x1B};
    case 30: return KeyEvent{30, 0x07};
    case 31: return KeyEvent{31, 0x0C};
    default: break;
  }
  if (b >= 1 && b <= 26) return KeyEvent{b, scan::of_letter(static_cast<char>('a' + b - 1))};
  if (b >= 32 && b <= 126) return KeyEvent{b, ascii_scan_code(b)};
  return std::nullopt;
}

// Alt with a character key. Alt+letters and Alt+- / Alt+= are PC keys of
// their own; Alt+digits stand for F1-F10 (for terminals that keep function
// keys for themselves), Alt+comma and Alt+period for Ctrl+Left and
// Ctrl+Right (for consoles that send no modified cursor keys). Those were
// keys without meaning to the program. The rest gives no key, as on a PC.
Result alt_key(uint32_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  if (ch >= 'a' && ch <= 'z') return extended(scan::of_letter(static_cast<char>(ch)));
  if (ch >= '1' && ch <= '9') return extended(static_cast<uint8_t>(scan::F1 + (ch - '1')));
  if (ch == '0') return extended(static_cast<uint8_t>(scan::F1 + 9));
  if (ch == '-') return extended(0x82);
  if (ch == '=') return extended(0x83);
  if (ch == ',') return extended(scan::CTRL_LEFT);
  if (ch == '.') return extended(scan::CTRL_RIGHT);
  return std::nullopt;
}

// A character that code page 437 shows above ASCII, as typed on a PC with
// Alt and the keypad. Its control-range pictures and ⌂ are not taken: they
// would act as Enter, Backspace, Esc and the like.
Result typed_character(uint32_t ch) {
  if (ch < 0x80) return byte_key(static_cast<uint8_t>(ch));
  int code = cp437_from_unicode(ch);
  if (code < 0x80) return std::nullopt;
  return KeyEvent{static_cast<uint8_t>(code), 0};
}

// A character key with modifiers, as the kitty protocol and xterm's
// modifyOtherKeys report it.
Result character_with_mods(uint32_t ch, unsigned mods) {
  if (mods & (ALT | META)) return ch < 0x80 ? alt_key(ch) : std::nullopt;
  if (mods & CTRL) {
    if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
    if (ch >= 'a' && ch <= 'z') return byte_key(static_cast<uint8_t>(ch - 'a' + 1));
    switch (ch) {
      case 13: return KeyEvent{10, scan::ENTER};
      case 127:
      case 8: return KeyEvent{127, scan::BACKSPACE};
      case '@':
      case ' ':
      case '2': return byte_key(0);
      case '\\': return byte_key(28);
      case ']': return byte_key(29);
      case '^':
      case '6': return byte_key(30);
      case '_':
      case '-': return byte_key(31);
      default: return std::nullopt;
    }
  }
  if (ch == 9 && (mods & SHIFT)) return extended(scan::TAB);  // Shift+Tab
  return typed_character(ch);
}

// How far the bytes go.
struct Parse {
  bool need_more = false;  // the bytes so far begin a key that is not complete
  size_t used = 0;         // bytes that make up the key, or the junk dropped
  Result key;
};

Parse more() { return Parse{true, 0, std::nullopt}; }
Parse done(size_t used, Result key = std::nullopt) { return Parse{false, used, key}; }

// One UTF-8 character starting at b[i]: its length and its code point, or an
// invalid start (length of the bad bytes to drop, no character).
struct Utf8 {
  bool need_more = false;
  size_t length = 0;
  std::optional<uint32_t> ch;
};

Utf8 decode_utf8(std::string_view b, size_t i) {
  auto lead = static_cast<uint8_t>(b[i]);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  if (length == 0 || lead > 0xF4) return Utf8{false, 1, std::nullopt};
  uint32_t ch = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if (i + k >= b.size()) return Utf8{true, 0, std::nullopt};
    auto c = static_cast<uint8_t>(b[i + k]);
    // The second byte also rules out long forms, surrogates and values
    // beyond Unicode.
    uint8_t low = 0x80, high = 0xBF;
    if (k == 1) {
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (c < low || c > high) return Utf8{false, k, std::nullopt};
    ch = (ch << 6) | (c & 0x3F);
  }
  return Utf8{false, length, ch};
}

// The parameters of a control sequence: numbers split by ';' (of a number
// split by ':' only the first part counts); -1 where one is left out.
std::vector<int> numbers(std::string_view params) {
  std::vector<int> out{-1};
  bool in_sub = false;
  for (char c : params) {
    if (c == ';') {
      out.push_back(-1);
      in_sub = false;
    } else if (c == ':') {
      in_sub = true;
    } else if (c >= '0' && c <= '9' && !in_sub) {
      int& n = out.back();
      n = (n < 0 ? 0 : n) * 10 + (c - '0');
      if (n > 0x10FFFF) n = 0x10FFFF;
    }
  }
  if (params.empty()) out.clear();
  return out;
}

int number_at(const std::vector<int>& n, size_t i, int fallback) {
  return i < n.size() && n[i] >= 0 ? n[i] : fallback;
}

// Modifier bits from a parameter: 2 Shift, 3 Alt, 5 Ctrl ...
unsigned modifiers(int param) { return param >= 2 ? static_cast<unsigned>(param - 1) & 0x0F : 0; }

// The key of "CSI number ~" (and rxvt's '$', '^', '@' endings).
Result tilde_key(const std::vector<int>& n, unsigned mods) {
  int code = number_at(n, 0, 0);
  switch (code) {
    case 1:
    case 7: return bios_key(Key::Home, mods);
    case 2: return bios_key(Key::Ins, mods);
    case 3: return bios_key(Key::Del, mods);
    case 4:
    case 8: return bios_key(Key::End, mods);
    case 5: return bios_key(Key::PgUp, mods);
    case 6: return bios_key(Key::PgDn, mods);
    case 11: case 12: case 13: case 14: case 15: return bios_key(f_key(code - 10), mods);
    case 17: case 18: case 19: case 20: case 21: return bios_key(f_key(code - 11), mods);
    case 23: case 24: return bios_key(f_key(code - 12), mods);
    // F13-F20: Shift+F3-F10 on rxvt and the Linux console.
    case 25: case 26: return bios_key(f_key(code - 22), mods | SHIFT);
    case 28: case 29: return bios_key(f_key(code - 23), mods | SHIFT);
    case 31: case 32: case 33: case 34: return bios_key(f_key(code - 24), mods | SHIFT);
    case 27: return character_with_mods(static_cast<uint32_t>(number_at(n, 2, 0)), modifiers(number_at(n, 1, 1)));
    default: return std::nullopt;  // 200/201 (pasted text marks) and the rest
  }
}

// A key of the xterm form "CSI 1;m X" (also the older "CSI m X").
Result letter_key(Key key, const std::vector<int>& n, unsigned mods) {
  if (n.size() == 1) return bios_key(key, mods | modifiers(n[0]));
  return bios_key(key, mods | modifiers(number_at(n, 1, 1)));
}

Result csi_key(std::string_view params, std::string_view intermediates, char final_byte, bool alt) {
  // Private parameters and intermediates belong to terminal replies (device
  // attributes, mode reports, mouse), not to keys.
  if (!intermediates.empty()) return std::nullopt;
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') return std::nullopt;
  std::vector<int> n = numbers(params);
  unsigned mods = alt ? ALT : 0;
  unsigned tilde_mods = mods | modifiers(number_at(n, 1, 1));
  switch (final_byte) {
    case 'A': return letter_key(Key::Up, n, mods);
    case 'B': return letter_key(Key::Down, n, mods);
    case 'C': return letter_key(Key::Right, n, mods);
    case 'D': return letter_key(Key::Left, n, mods);
    case 'H': return letter_key(Key::Home, n, mods);
    case 'F': return letter_key(Key::End, n, mods);
    case 'P': return letter_key(Key::F1, n, mods);
    case 'Q': return letter_key(Key::F2, n, mods);
    case 'S': return letter_key(Key::F4, n, mods);
    case 'R':
      // F3 shares its ending with the cursor position report: only row 1
      // with a modifier value is taken as a key.
      if (n.empty() || (n.size() == 2 && n[0] == 1 && n[1] >= 2 && n[1] <= 16)) return letter_key(Key::F3, n, mods);
      return std::nullopt;
    case 'Z': return n.empty() ? Result{extended(scan::TAB)} : std::nullopt;  // Shift+Tab
    case 'a': return bios_key(Key::Up, mods | SHIFT);  // rxvt's Shift+arrows
    case 'b': return bios_key(Key::Down, mods | SHIFT);
    case 'c': return bios_key(Key::Right, mods | SHIFT);
    case 'd': return bios_key(Key::Left, mods | SHIFT);
    case '~': return tilde_key(n, tilde_mods);
    case '$': return tilde_key(n, tilde_mods | SHIFT);  // rxvt
    case '^': return tilde_key(n, tilde_mods | CTRL);
    case '@': return tilde_key(n, tilde_mods | CTRL | SHIFT);
    case 'u': return character_with_mods(static_cast<uint32_t>(number_at(n, 0, 0)), mods | modifiers(number_at(n, 1, 1)));
    default: return std::nullopt;  // focus events (I, O), keypad centre (E, G), ...
  }
}

// ESC [ ... from b[i] on (after the '['). `alt` when an ESC came before.
Parse parse_csi(std::string_view b, size_t i, bool alt) {
  if (i >= b.size()) return more();
  if (b[i] == '[') {  // the Linux console's F1-F5: ESC [ [ A ... E
    if (i + 1 >= b.size()) return more();
    auto f = static_cast<uint8_t>(b[i + 1]);
    if (f >= 'A' && f <= 'E') return done(i + 2, bios_key(f_key(f - 'A' + 1), alt ? ALT : 0));
    return done(f >= 0x20 && f < 0x7F ? i + 2 : i + 1);
  }
  size_t j = i;
  while (j < b.size() && b[j] >= 0x30 && b[j] <= 0x3F) ++j;
  std::string_view params = b.substr(i, j - i);
  bool private_params = !params.empty() && params[0] >= '<';
  if (j < b.size() && b[j] == '$' && !private_params) {  // rxvt's Shift ending
    return done(j + 1, csi_key(params, {}, '$', alt));
  }
  size_t k = j;
  while (k < b.size() && b[k] >= 0x20 && b[k] <= 0x2F) ++k;
  if (k >= b.size()) return more();
  auto f = static_cast<uint8_t>(b[k]);
  if (f < 0x40 || f > 0x7E) return done(k);  // broken off: drop it, the byte starts afresh
  return done(k + 1, csi_key(params, b.substr(j, k - j), static_cast<char>(f), alt));
}

// Keypad keys in application mode: ESC O p ... y and the operators.
Result keypad_key(char f) {
  constexpr uint8_t digit_scans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (f >= 'p' && f <= 'y') return KeyEvent{static_cast<uint8_t>('0' + (f - 'p')), digit_scans[f - 'p']};
  switch (f) {
    case 'M': return KeyEvent{13, scan::ENTER};
    case 'k': return KeyEvent{'+', 0x4E};
    case 'm': return KeyEvent{'-', 0x4A};
    case 'j': return KeyEvent{'*', 0x37};
    case 'o': return KeyEvent{'/', 0x35};
    case 'n': return KeyEvent{'.', 0x53};
    case 'l': return KeyEvent{',', 0x33};
    case 'X': return KeyEvent{'=', 0x0D};
    case 'I': return KeyEvent{9, scan::TAB};
    case ' ': return KeyEvent{' ', scan::SPACE};
    default: return std::nullopt;
  }
}

// ESC O ... from b[i] on (after the 'O').
Parse parse_ss3(std::string_view b, size_t i, bool alt) {
  size_t j = i;
  while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) ++j;
  if (j >= b.size()) return more();
  auto f = static_cast<uint8_t>(b[j]);
  if (f < 0x20 || f > 0x7E) {
    // ESC O and then a control: that was Alt+O, typed just before it.
    if (j == i && !alt) return done(i, alt_key('O'));
    return done(j);
  }
  std::vector<int> n = numbers(b.substr(i, j - i));
  unsigned mods = (alt ? ALT : 0) | modifiers(n.empty() ? 1 : n.back());
  Result key;
  switch (f) {
    case 'A': key = bios_key(Key::Up, mods); break;
    case 'B': key = bios_key(Key::Down, mods); break;
    case 'C': key = bios_key(Key::Right, mods); break;
    case 'D': key = bios_key(Key::Left, mods); break;
    case 'H': key = bios_key(Key::Home, mods); break;
    case 'F': key = bios_key(Key::End, mods); break;
    case 'P': key = bios_key(Key::F1, mods); break;
    case 'Q': key = bios_key(Key::F2, mods); break;
    case 'R': key = bios_key(Key::F3, mods); break;
    case 'S': key = bios_key(Key::F4, mods); break;
    case 'a': key = bios_key(Key::Up, mods | CTRL); break;  // rxvt's Ctrl+arrows
    case 'b': key = bios_key(Key::Down, mods | CTRL); break;
    case 'c': key = bios_key(Key::Right, mods | CTRL); break;
    case 'd': key = bios_key(Key::Left, mods | CTRL); break;
    default:
      if (mods == 0) key = keypad_key(static_cast<char>(f));
      break;
  }
  return done(j + 1, key);
}

// A string that a terminal sends as a reply (ESC ] ... and ESC _ ...), ended
// by BEL or ESC backslash.
Parse parse_string(std::string_view b, size_t i) {
  for (size_t j = i; j < b.size(); ++j) {
    if (b[j] == BEL) return done(j + 1);
    if (b[j] == ESC) {
      if (j + 1 >= b.size()) return more();
      return done(b[j + 1] == '\\' ? j + 2 : j);
    }
  }
  return more();
}

Parse parse_escape(std::string_view b) {
  if (b.size() < 2) return more();
  auto c = static_cast<uint8_t>(b[1]);
  switch (c) {
    case '[': return parse_csi(b, 2, false);
    case 'O': return parse_ss3(b, 2, false);
    case ']':
    case '_': return parse_string(b, 2);
    case ESC: {
      // Alt with a key that is itself a sequence (rxvt sends Alt+Up so).
      if (b.size() < 3) return more();
      if (b[2] == '[') return parse_csi(b, 3, true);
      if (b[2] == 'O') return parse_ss3(b, 3, true);
      return done(2);  // Alt+Esc: no key
    }
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return done(2);  // Alt with a control key: no key
  if (c >= 0x80) {                           // Alt with a character beyond ASCII: no key
    Utf8 u = decode_utf8(b, 1);
    if (u.need_more) return more();
    return done(1 + u.length);
  }
  return done(2, alt_key(c));
}

Parse parse(std::string_view b) {
  auto b0 = static_cast<uint8_t>(b[0]);
  if (b0 == ESC) return parse_escape(b);
  if (b0 < 0x80) return done(1, byte_key(b0));
  Utf8 u = decode_utf8(b, 0);
  if (u.need_more) return more();
  if (!u.ch) return done(u.length);
  return done(u.length, typed_character(*u.ch));
}

}  // namespace

uint8_t ascii_scan_code(uint8_t ch) { return ch >= 32 && ch <= 126 ? ascii_scans[ch - 32] : 0; }

void KeyDecoder::feed(uint8_t byte) {
  if (skipping_) {
    if (skipping_string_) {
      if (skip_after_esc_) {
        skip_after_esc_ = false;
        skipping_ = false;
        if (byte == '\\') return;
        held_.push_back(static_cast<char>(ESC));  // the string was broken off by a new sequence
      } else {
        if (byte == ESC) skip_after_esc_ = true;
        if (byte == BEL) skipping_ = false;
        return;
      }
    } else {
      if (byte >= 0x20 && byte <= 0x3F) return;  // still parameters
      skipping_ = false;
      if (byte >= 0x40 && byte <= 0x7E) return;  // its final byte
    }
  }
  held_.push_back(static_cast<char>(byte));
  decode_held();
}

void KeyDecoder::decode_held() {
  while (!held_.empty()) {
    Parse p = parse(held_);
    if (p.need_more) {
      if (held_.size() > MAX_SEQUENCE) {
        // Over-long: drop it all, up to its end.
        skipping_ = true;
        skipping_string_ = held_.size() > 1 && (held_[1] == ']' || held_[1] == '_');
        skip_after_esc_ = skipping_string_ && static_cast<uint8_t>(held_.back()) == ESC;
        held_.clear();
      }
      return;
    }
    if (p.key) emit(*p.key);
    held_.erase(0, p.used);
  }
}

void KeyDecoder::silence() {
  skipping_ = false;
  skip_after_esc_ = false;
  if (held_ == "\x1b") {
    emit(KeyEvent{ESC, scan::ESC});
  } else if (held_ == "\x1bO") {
    emit(*alt_key('O'));
  }
  held_.clear();
}

KeyEvent KeyDecoder::take_key() {
  KeyEvent k = keys_.front();
  keys_.pop_front();
  return k;
}
