// SPDX-License-Identifier: MIT
#include "platform/terminal/key_decoder.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "console/pc_keyboard.hpp"
#include "console/utf8.hpp"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t BEL = 0x07;

// Modifier bits as terminals number them (parameter value minus one); Meta
// counts as Alt.
constexpr unsigned SHIFT = MOD_SHIFT, ALT = MOD_ALT, CTRL = MOD_CTRL, META = 8;

using Key = PcKey;
using Result = std::optional<KeyEvent>;

Key f_key(int n) { return pc_function_key(n); }

Result bios_key(Key key, unsigned mods) { return pc_key(key, mods); }

// A character typed with modifiers: a terminal cannot tell where the key
// lies, so it is the key that types it on a US keyboard.
Result typed(char32_t ch, unsigned mods) { return pc_character(ch, mods, pc_scan_code_of(ch)); }

// A single byte below 128, with the modifiers that came with it (Alt when an
// ESC came first). The control bytes are Ctrl with the key that makes them.
Result byte_key(uint8_t b, unsigned mods = 0) {
  switch (b) {
    case 0: return typed('2', mods | CTRL);  // Ctrl+@ (Ctrl+2, Ctrl+Space)
    case 8:
    case 127: return bios_key(Key::Backspace, mods);  // whichever the terminal sends
    case 9: return bios_key(Key::Tab, mods);
    case 13: return bios_key(Key::Enter, mods);
    case ESC: return bios_key(Key::Esc, mods);
    case 28: return typed('\\', mods | CTRL);
    case 29: return typed(']', mods | CTRL);
    case 30: return typed('6', mods | CTRL);
    case 31: return typed('-', mods | CTRL);
    default: break;
  }
  if (b >= 1 && b <= 26) return typed(static_cast<char32_t>('a' + b - 1), mods | CTRL);
  return typed(b, mods);
}

// The alternatives for keys that terminals keep for themselves, each taken
// from a key the program has no use for: Alt+1-9 and Alt+0 for F1-F10
// (GNOME Terminal keeps F1 and F10), Alt+comma and Alt+period for Ctrl+Left
// and Ctrl+Right (the Linux console sends no modified cursor keys),
// Alt+semicolon and Alt+apostrophe for Alt+Left and Alt+Right (the Linux
// console switches consoles with those), F12 for Shift+F9 (Linux console
// keymaps without it).
KeyEvent stand_in(KeyEvent key) {
  if (key.char_code != 0) return key;
  if (key.scan_code >= scan::ALT_1 && key.scan_code <= scan::ALT_1 + 9) {
    return KeyEvent{0, static_cast<uint8_t>(scan::F1 + (key.scan_code - scan::ALT_1))};
  }
  if (key.scan_code == pc_scan_code_of(',')) return KeyEvent{0, scan::CTRL_LEFT};
  if (key.scan_code == pc_scan_code_of('.')) return KeyEvent{0, scan::CTRL_RIGHT};
  if (key.scan_code == pc_scan_code_of(';')) return KeyEvent{0, scan::ALT_LEFT};
  if (key.scan_code == pc_scan_code_of('\'')) return KeyEvent{0, scan::ALT_RIGHT};
  if (key.scan_code == scan::F12) return KeyEvent{0, static_cast<uint8_t>(scan::SHIFT_F1 + 8)};
  return key;
}

// A character key with modifiers, as the kitty protocol and xterm's
// modifyOtherKeys report it.
Result character_with_mods(uint32_t ch, unsigned mods) {
  if (ch < 0x20 || ch == 0x7F) return byte_key(static_cast<uint8_t>(ch), mods);
  return typed(ch, mods);
}

// How far the bytes go.
struct Parse {
  bool need_more = false;  // the bytes so far begin a key that is not complete
  size_t used = 0;         // bytes that make up the key, or the junk dropped
  Result key;
};

Parse more() { return Parse{true, 0, std::nullopt}; }
Parse done(size_t used, Result key = std::nullopt) { return Parse{false, used, key}; }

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

// Modifier bits from a parameter: 2 Shift, 3 Alt, 5 Ctrl, 9 Meta ...
unsigned modifiers(int param) {
  unsigned bits = param >= 2 ? static_cast<unsigned>(param - 1) & 0x0F : 0;
  return (bits & META) ? (bits & ~META) | ALT : bits;
}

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
    case 'Z': return n.empty() ? bios_key(Key::Tab, SHIFT) : std::nullopt;  // Shift+Tab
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
    if (j == i && !alt) return done(i, typed('O', ALT));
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
      return done(2, byte_key(ESC, ALT));
    }
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return done(2, byte_key(c, ALT));
  if (c >= 0x80) {                           // Alt with a character beyond ASCII: no key
    Utf8Char u = utf8_next(b.substr(1));
    if (u.kind == Utf8Char::Kind::incomplete) return more();
    return done(1 + u.length);
  }
  return done(2, typed(c, ALT));
}

Parse parse(std::string_view b) {
  auto b0 = static_cast<uint8_t>(b[0]);
  if (b0 == ESC) return parse_escape(b);
  if (b0 < 0x80) return done(1, byte_key(b0));
  Utf8Char u = utf8_next(b);
  if (u.kind == Utf8Char::Kind::incomplete) return more();
  if (u.kind == Utf8Char::Kind::invalid) return done(u.length);
  return done(u.length, typed(u.ch, 0));
}

}  // namespace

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

void KeyDecoder::emit(KeyEvent key) { keys_.push_back(stand_in(key)); }

void KeyDecoder::silence() {
  skipping_ = false;
  skip_after_esc_ = false;
  if (held_ == "\x1b") {
    emit(KeyEvent{ESC, scan::ESC});
  } else if (held_ == "\x1b\x1b") {
    emit(*byte_key(ESC, ALT));
  } else if (held_ == "\x1bO") {
    emit(*typed('O', ALT));
  }
  held_.clear();
}

KeyEvent KeyDecoder::take_key() {
  KeyEvent k = keys_.front();
  keys_.pop_front();
  return k;
}
