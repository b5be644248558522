// SPDX-License-Identifier: MIT
// The terminal's key decoder: what each terminal sends for each key, and the
// bytes that must never become keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"
#include "platform/terminal/key_decoder.hpp"

namespace {

// decode() splits its input at each occurrence of this text and calls silence() there, so no byte
// string in the cases may contain it literally.
const std::string SILENCE = "<silence>";  // marks a pause longer than the escape delay

// Drains the decoder's queue in the order keys were produced; a decoder holding only a partial
// sequence or nothing yields an empty vector, which is what the cases for junk bytes expect.
std::vector<KeyEvent> take_all(KeyDecoder& d) {
  std::vector<KeyEvent> keys;
  while (d.has_key()) keys.push_back(d.take_key());
  return keys;
}

// Bytes go in one at a time, as a terminal may deliver them. The cast keeps high bytes intact, so
// '\xc3' arrives as 0xC3 rather than as a negative char.
void feed(KeyDecoder& d, const std::string& bytes) {
  for (char c : bytes) d.feed(static_cast<uint8_t>(c));
}

// The keys of the bytes, with silence after them (and wherever SILENCE
// appears inside them).
std::vector<KeyEvent> decode(const std::string& bytes) {
  // A fresh decoder per call, so no held bytes leak from one case into the next.
  KeyDecoder d;
  size_t from = 0;
  // Example: "\x1b" + SILENCE + "[A" finds the marker at 1. It feeds "\x1b" and calls silence(),
  // then resumes after the nine characters of "<silence>". The last line feeds "[A". That yields
  // Esc, then '[' and 'A' as typed keys.
  for (size_t at; (at = bytes.find(SILENCE, from)) != std::string::npos; from = at + SILENCE.size()) {
    feed(d, bytes.substr(from, at - from));
    d.silence();
  }
  // The closing silence() matters: without it a lone Esc or an unfinished sequence would stay held
  // and never resolve into a key or be dropped.
  feed(d, bytes.substr(from));
  d.silence();
  return take_all(d);
}

// A char_code of 0 marks an extended key; the last test matches table entries by exactly this
// shape. ch() gives the PC pair of character and scan code, with scan 0 for characters beyond
// ASCII.
KeyEvent ext(uint8_t scan_code) { return KeyEvent{0, scan_code}; }
KeyEvent ch(uint8_t char_code, uint8_t scan_code) { return KeyEvent{char_code, scan_code}; }

// One row of the shared table: a label for failure messages, the raw bytes, and the keys expected
// in order. An empty keys list means the bytes must produce nothing at all.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<KeyEvent> keys;
};

// This table feeds three tests: whole decoding, decoding split at every byte, and the coverage
// check over the extended-key table. A row added here is tested all three ways.
const std::vector<Case> cases = {
      // Cursor keys: xterm/VTE/konsole/kitty/alacritty normal and application mode.
      {"Up", "\x1b[A", {ext(scan::UP)}},
      {"Up, application mode", "\x1bOA", {ext(scan::UP)}},
      {"Down", "\x1b[B", {ext(scan::DOWN)}},
      {"Right", "\x1b[C", {ext(scan::RIGHT)}},
      {"Left", "\x1bOD", {ext(scan::LEFT)}},
      {"Ctrl+Left xterm", "\x1b[1;5D", {ext(scan::CTRL_LEFT)}},
      {"Ctrl+Right xterm", "\x1b[1;5C", {ext(scan::CTRL_RIGHT)}},
      {"Ctrl+Left old xterm", "\x1b[5D", {ext(scan::CTRL_LEFT)}},
      {"Ctrl+Left old SS3 form", "\x1bO5D", {ext(scan::CTRL_LEFT)}},
      {"Ctrl+Left rxvt", "\x1bOd", {ext(scan::CTRL_LEFT)}},
      {"Ctrl+Right rxvt", "\x1bOc", {ext(scan::CTRL_RIGHT)}},
      {"Ctrl+Up", "\x1b[1;5A", {ext(0x8D)}},
      {"Alt+Up xterm", "\x1b[1;3A", {ext(0x98)}},
      {"Alt+Up rxvt (ESC prefix)", "\x1b\x1b[A", {ext(0x98)}},
      {"Shift+Up is Up", "\x1b[1;2A", {ext(scan::UP)}},
      {"Shift+Up rxvt", "\x1b[a", {ext(scan::UP)}},
      {"Home xterm", "\x1b[H", {ext(scan::HOME)}},
      {"Home application mode", "\x1bOH", {ext(scan::HOME)}},
      {"Home tmux/screen/linux", "\x1b[1~", {ext(scan::HOME)}},
      {"Home rxvt", "\x1b[7~", {ext(scan::HOME)}},
      {"End xterm", "\x1b[F", {ext(scan::END)}},
      {"End application mode", "\x1bOF", {ext(scan::END)}},
      {"End tmux/screen/linux", "\x1b[4~", {ext(scan::END)}},
      {"End rxvt", "\x1b[8~", {ext(scan::END)}},
      {"Ctrl+Home xterm", "\x1b[1;5H", {ext(scan::CTRL_HOME)}},
      {"Ctrl+Home rxvt", "\x1b[7^", {ext(scan::CTRL_HOME)}},
      {"Ctrl+Home tmux", "\x1b[1;5~", {ext(scan::CTRL_HOME)}},
      {"Ctrl+End xterm", "\x1b[1;5F", {ext(scan::CTRL_END)}},
      {"Ctrl+End rxvt", "\x1b[8^", {ext(scan::CTRL_END)}},
      {"PgUp", "\x1b[5~", {ext(scan::PGUP)}},
      {"PgDn", "\x1b[6~", {ext(scan::PGDN)}},
      {"Ins", "\x1b[2~", {ext(scan::INS)}},
      {"Del", "\x1b[3~", {ext(scan::DEL)}},
      // Function keys.
      {"F1 xterm", "\x1bOP", {ext(0x3B)}},
      {"F1 rxvt", "\x1b[11~", {ext(0x3B)}},
      {"F1 Linux console", "\x1b[[A", {ext(0x3B)}},
      {"F2", "\x1bOQ", {ext(0x3C)}},
      {"F3 xterm", "\x1bOR", {ext(0x3D)}},
      {"F3 rxvt", "\x1b[13~", {ext(0x3D)}},
      {"F4 Linux console", "\x1b[[D", {ext(0x3E)}},
      {"F5", "\x1b[15~", {ext(0x3F)}},
      {"F5 Linux console", "\x1b[[E", {ext(0x3F)}},
      {"F6", "\x1b[17~", {ext(0x40)}},
      {"F7", "\x1b[18~", {ext(0x41)}},
      {"F8", "\x1b[19~", {ext(0x42)}},
      {"F9", "\x1b[20~", {ext(0x43)}},
      {"F10", "\x1b[21~", {ext(0x44)}},
      {"F11", "\x1b[23~", {ext(scan::F11)}},
      {"Shift+F1 xterm", "\x1b[1;2P", {ext(0x54)}},
      {"Shift+F1 old konsole", "\x1bO2P", {ext(0x54)}},
      {"Shift+F3 xterm", "\x1b[1;2R", {ext(0x56)}},
      {"Shift+F3 rxvt/linux", "\x1b[25~", {ext(0x56)}},
      {"Shift+F5 xterm", "\x1b[15;2~", {ext(0x58)}},
      {"Shift+F9 xterm", "\x1b[20;2~", {ext(0x5C)}},
      {"Shift+F9 rxvt/linux", "\x1b[33~", {ext(0x5C)}},
      {"Shift+F10 rxvt/linux", "\x1b[34~", {ext(0x5D)}},
      {"Ctrl+F1 xterm", "\x1b[1;5P", {ext(0x5E)}},
      {"Ctrl+F1 rxvt", "\x1b[11^", {ext(0x5E)}},
      {"Ctrl+F10", "\x1b[21;5~", {ext(0x67)}},
      {"Ctrl+Shift+F2 rxvt is Ctrl+F2", "\x1b[12@", {ext(0x5F)}},
      {"Alt+F1", "\x1b[1;3P", {ext(0x68)}},
      {"Alt+F10", "\x1b[21;3~", {ext(0x71)}},
      {"Alt+F10 ESC prefix", "\x1b\x1b[21~", {ext(0x71)}},
      {"Alt+F5 Linux console ESC prefix", "\x1b\x1b[[E", {ext(0x6C)}},
      {"Ctrl+Alt+F1 is Alt+F1", "\x1b[1;7P", {ext(0x68)}},
      {"Shift+F11 xterm", "\x1b[23;2~", {ext(scan::SHIFT_F11)}},
      {"Shift+F11 rxvt", "\x1b[23$", {ext(scan::SHIFT_F11)}},
      {"Shift+F12 rxvt", "\x1b[24$", {ext(scan::SHIFT_F12)}},
      {"Shift+Tab", "\x1b[Z", {ext(scan::TAB)}},
      // The alternatives for keys terminals keep: F12, Alt+digits, Alt+comma/period.
      {"F12 stands for Shift+F9", "\x1b[24~", {ext(0x5C)}},
      {"Alt+1 stands for F1", "\x1b" "1", {ext(0x3B)}},
      {"Alt+9 stands for F9", "\x1b" "9", {ext(0x43)}},
      {"Alt+0 stands for F10", "\x1b" "0", {ext(0x44)}},
      {"Alt+comma stands for Ctrl+Left", "\x1b,", {ext(scan::CTRL_LEFT)}},
      {"Alt+period stands for Ctrl+Right", "\x1b.", {ext(scan::CTRL_RIGHT)}},
      {"Alt+semicolon stands for Alt+Left", "\x1b;", {ext(scan::ALT_LEFT)}},
      {"Alt+apostrophe stands for Alt+Right", "\x1b'", {ext(scan::ALT_RIGHT)}},
      {"Alt+Left", "\x1b[1;3D", {ext(scan::ALT_LEFT)}},
      // Alt with letters (either case) and the other PC Alt keys.
      {"Alt+a", "\x1b" "a", {ext(0x1E)}},
      {"Alt+N", "\x1bN", {ext(0x31)}},
      {"Alt+minus", "\x1b-", {ext(0x82)}},
      {"Alt+equals", "\x1b=", {ext(0x83)}},
      {"Alt+O alone", "\x1bO", {ext(0x18)}},
      // Alt with Esc, Enter, Backspace, Tab and Ctrl keys: the PC's Alt codes
      // (Alt counts before Ctrl), never the plain key.
      {"Alt+Esc", "\x1b\x1b", {ext(0x01)}},
      {"Alt+Enter", "\x1b\r", {ext(0x1C)}},
      {"Alt+Backspace", "\x1b\x7f", {ext(0x0E)}},
      {"Alt+Tab", "\x1b\t", {ext(0xA5)}},
      {"Ctrl+Alt+a", "\x1b\x01", {ext(0x1E)}},
      {"kitty Ctrl+Alt+a", "\x1b[97;7u", {ext(0x1E)}},
      {"kitty Meta+Up is Alt+Up", "\x1b[1;9A", {ext(0x98)}},
      // Plain bytes.
      {"Enter", "\r", {ch(13, scan::ENTER)}},
      {"Backspace as 127", "\x7f", {ch(8, scan::BACKSPACE)}},
      {"Backspace as 8", "\x08", {ch(8, scan::BACKSPACE)}},
      {"Tab", "\t", {ch(9, scan::TAB)}},
      {"Esc", "\x1b", {ch(27, scan::ESC)}},
      {"Ctrl-A", "\x01", {ch(1, 0x1E)}},
      {"Ctrl-C", "\x03", {ch(3, 0x2E)}},
      {"Ctrl-Q", "\x11", {ch(17, 0x10)}},
      {"Ctrl-S", "\x13", {ch(19, 0x1F)}},
      {"Ctrl-Z", "\x1a", {ch(26, 0x2C)}},
      {"Ctrl-backslash", "\x1c", {ch(28, 0x2B)}},
      {"a", "a", {ch('a', 0x1E)}},
      {"A", "A", {ch('A', 0x1E)}},
      {"plus", "+", {ch('+', 0x0D)}},
      {"space", " ", {ch(' ', scan::SPACE)}},
      {"digit 5", "5", {ch('5', 0x06)}},
      {"keypad plus", "\x1bOk", {ch('+', 0x4E)}},
      {"keypad Enter", "\x1bOM", {ch(13, scan::ENTER)}},
      {"keypad 0", "\x1bOp", {ch('0', 0x52)}},
      // The kitty protocol and xterm's modifyOtherKeys.
      {"kitty Esc", "\x1b[27u", {ch(27, scan::ESC)}},
      {"kitty Ctrl+a", "\x1b[97;5u", {ch(1, 0x1E)}},
      {"kitty Alt+a", "\x1b[97;3u", {ext(0x1E)}},
      {"modifyOtherKeys Ctrl+a", "\x1b[27;5;97~", {ch(1, 0x1E)}},
      {"kitty Ctrl+Enter", "\x1b[13;5u", {ch(10, scan::ENTER)}},
      {"kitty Ctrl+Tab", "\x1b[9;5u", {ext(0x94)}},
      {"kitty Ctrl+bracket", "\x1b[91;5u", {ch(27, 0x1A)}},
      // Characters typed beyond ASCII, as code page 437 holds them.
      {"e acute", "\xc3\xa9", {ch(0x82, 0)}},
      {"u diaeresis", "\xc3\xbc", {ch(0x81, 0)}},
      {"pound sign", "\xc2\xa3", {ch(0x9C, 0)}},
      {"one half", "\xc2\xbd", {ch(0xAB, 0)}},
      {"box drawing", "\xe2\x94\x80", {ch(0xC4, 0)}},
      // Bytes that are no key at all: replies, junk, unknown sequences.
      {"euro sign (not in the code page)", "\xe2\x82\xac", {}},
      {"smiling face (a control code's picture)", "\xe2\x98\xba", {}},
      {"right arrow picture (would be Ctrl-Z)", "\xe2\x86\x92", {}},
      {"a four-byte character", "\xf0\x9f\x98\x80", {}},
      {"stray continuation byte", "\x80", {}},
      {"invalid byte", "\xff", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"long form of slash", "\xc0\xaf", {}},
      {"primary device attributes", "\x1b[?64;1;2;6;22c", {}},
      {"secondary device attributes", "\x1b[>1;4000;0c", {}},
      {"cursor position report", "\x1b[24;80R", {}},
      {"cursor position report at home", "\x1b[1;1R", {}},
      {"cursor position report, private", "\x1b[?24;80R", {}},
      {"focus in", "\x1b[I", {}},
      {"focus out", "\x1b[O", {}},
      {"mode report", "\x1b[?1;2$y", {}},
      {"colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07", {}},
      {"colour reply ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\", {}},
      {"graphics reply", "\x1b_Gi=1;OK\x1b\\", {}},
      {"pasted text mark", "\x1b[200~", {}},
      {"unknown tilde key", "\x1b[99~", {}},
      {"unknown final byte", "\x1b[1;5X", {}},
      {"keypad centre", "\x1b[E", {}},
      {"unknown SS3 key", "\x1bOz", {}},
      {"Alt+e acute", "\x1b\xc3\xa9", {}},
      {"Alt+bracket", "\x1b[", {}},
      {"unfinished CSI", "\x1b[1;5", {}},
      {"unfinished UTF-8", "\xc3", {}},
      {"Linux console F6 and up do not use [[", "\x1b[[F", {}},
};

// Each row is fed whole with a pause after it, so a trailing lone Esc or prefix is settled by the
// silence and not by further bytes.
TEST(TerminalKeyDecoder, EachKeyOfEachTerminal) {
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
  }
}

// However a sequence is cut up by the time it arrives, it decodes the same:
// no key comes out before the last byte, and the whole gives the same keys.
TEST(TerminalKeyDecoder, SequencesSplitAtEveryByte) {
  // cut runs from 1 to size-1, so the loop body never runs for one-byte rows such as "\r" or
  // "\x1b"; their split behaviour is covered by the lone-Esc test instead.
  for (const Case& c : cases) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      // A new decoder for every cut, since a previous cut's leftovers would change what this one
      // sees.
      KeyDecoder d;
      feed(d, c.bytes.substr(0, cut));
      // No key may appear from a prefix alone, not even for rows whose full bytes give a key. So
      // the decoder must wait rather than guess, e.g. "\x1b[1;5" must not already emit Esc or '['.
      EXPECT_FALSE(d.has_key()) << c.what << " cut at " << cut;
      // Junk may be dropped early; a key's first bytes are held for the rest.
      if (!c.keys.empty()) {
        // Rows with a key must still be holding their prefix here; rows of junk are exempt, since
        // their bytes may already have been discarded.
        EXPECT_TRUE(d.holding()) << c.what << " cut at " << cut;
      }
      // The rest arrives with no pause between the two parts, so the result must match the row's
      // expected keys exactly.
      feed(d, c.bytes.substr(cut));
      d.silence();
      EXPECT_EQ(take_all(d), c.keys) << c.what << " cut at " << cut;
    }
  }
}

// The same decoder is reused across the checks below so the second silence() can be tested on it.
TEST(TerminalKeyDecoder, LoneEscNeedsSilenceAndGivesOneEsc) {
  KeyDecoder d;
  // Esc could start a sequence, so after this byte the decoder holds it and emits nothing.
  d.feed(0x1b);
  EXPECT_FALSE(d.has_key());
  EXPECT_TRUE(d.holding());
  // Only the pause settles the held byte into a single Esc key.
  d.silence();
  EXPECT_EQ(take_all(d), (std::vector<KeyEvent>{ch(27, scan::ESC)}));
  // A second pause with nothing held produces no second Esc and leaves the decoder idle.
  d.silence();
  EXPECT_FALSE(d.has_key());
  EXPECT_FALSE(d.holding());
  // After the pause, what follows is plain typing again.
  EXPECT_EQ(decode("\x1b" + SILENCE + "[A"),
            (std::vector<KeyEvent>{ch(27, scan::ESC), ch('[', 0x1A), ch('A', 0x1E)}));
  // Two Esc keys with a pause between them are two Esc keys.
  EXPECT_EQ(decode("\x1b" + SILENCE + "\x1b"), (std::vector<KeyEvent>{ch(27, scan::ESC), ch(27, scan::ESC)}));
}

TEST(TerminalKeyDecoder, PauseInsideASequenceDropsIt) {
  // The prefix "\x1b[1;5" is dropped at the pause, so the 'D' that follows is plain typing with
  // scan 0x20, not Ctrl+Left. Likewise "\x1b[2" is lost and "~x" comes out as two typed keys.
  EXPECT_EQ(decode("\x1b[1;5" + SILENCE + "D"), (std::vector<KeyEvent>{ch('D', 0x20)}));
  EXPECT_EQ(decode("\x1b[2" + SILENCE + "~x"), (std::vector<KeyEvent>{ch('~', 0x29), ch('x', 0x2D)}));
}

TEST(TerminalKeyDecoder, TypedAheadKeysKeepTheirOrder) {
  // Keys interleaved with terminal replies: the device attributes reply and focus-in are dropped
  // without disturbing the order of the eight keys around them.
  EXPECT_EQ(decode("\x1bOPa\x1b[1;5D\r\x1b[?64;1c" "b\x1b[I\x1b[20;2~\xc3\xa9q"),
            (std::vector<KeyEvent>{ext(0x3B), ch('a', 0x1E), ext(scan::CTRL_LEFT), ch(13, scan::ENTER),
                                   ch('b', 0x30), ext(0x5C), ch(0x82, 0), ch('q', 0x10)}));
  // A broken character or sequence loses only itself.
  EXPECT_EQ(decode("\xc3(x"), (std::vector<KeyEvent>{ch('(', 0x0A), ch('x', 0x2D)}));
  // A carriage return inside an unfinished CSI ends that sequence, yet still comes out as Enter;
  // only the broken sequence is lost.
  EXPECT_EQ(decode("\x1b[1;\rx"), (std::vector<KeyEvent>{ch(13, scan::ENTER), ch('x', 0x2D)}));
  // "\x1bO" followed by a byte that cannot continue SS3 falls back to Alt+O (0x18), and the
  // carriage return still counts as Enter.
  EXPECT_EQ(decode("\x1bO\r"), (std::vector<KeyEvent>{ext(0x18), ch(13, scan::ENTER)}));
}

TEST(TerminalKeyDecoder, OverLongSequencesAreDroppedWhole) {
  // Two hundred parameter digits are more than the decoder keeps; the whole sequence, final 'A'
  // included, must vanish rather than come out as Up.
  std::string digits(200, '1');
  EXPECT_EQ(decode("\x1b[" + digits + "Ax"), (std::vector<KeyEvent>{ch('x', 0x2D)}));
  // An Esc arriving inside the over-long sequence starts a fresh one, so "\x1b[A" after the junk
  // still decodes as Up.
  EXPECT_EQ(decode("\x1b[" + digits + "\x1b[Ay"), (std::vector<KeyEvent>{ext(scan::UP), ch('y', 0x15)}));
  std::string text(500, 'z');
  // Five hundred characters of an OSC string are dropped through to the terminator, whether that
  // is BEL or ESC backslash. Decoding then resumes with 'y'.
  EXPECT_EQ(decode("\x1b]11;" + text + "\x07y"), (std::vector<KeyEvent>{ch('y', 0x15)}));
  EXPECT_EQ(decode("\x1b]11;" + text + "\x1b\\y"), (std::vector<KeyEvent>{ch('y', 0x15)}));
  // Cut off by a pause: the rest is typing again.
  EXPECT_EQ(decode("\x1b[" + digits + SILENCE + "x"), (std::vector<KeyEvent>{ch('x', 0x2D)}));
}

// Every key of the extended-key table can be had from some terminal.
TEST(TerminalKeyDecoder, EveryExtendedKeyIsObtainable) {
  // Gathers every key any row produces, so a scan code reachable only through some table row still
  // counts.
  std::vector<KeyEvent> all;
  for (const Case& c : cases) all.insert(all.end(), c.keys.begin(), c.keys.end());
  // Builds xterm's function-key sequences. F1-F4 take "\x1b[1;<mod>" plus P, Q, R or S. F5-F10
  // take their tilde number, e.g. xterm_f(6, 5) is "\x1b[17;5~" for Ctrl+F6.
  auto xterm_f = [](int n, int mod) {
    const char* finals = "PQRS";
    const int tilde[] = {15, 17, 18, 19, 20, 21};
    return n <= 4 ? "\x1b[1;" + std::to_string(mod) + finals[n - 1]
                  : "\x1b[" + std::to_string(tilde[n - 5]) + ";" + std::to_string(mod) + "~";
  };
  for (int n = 1; n <= 10; ++n) {
    // Modifier values 1, 2, 5 and 3 are the xterm parameters for none, Shift, Ctrl and Alt.
    // Together with F1-F10 they give forty sequences added to the pool.
    for (int mod : {1, 2, 5, 3}) {
      for (KeyEvent k : decode(xterm_f(n, mod))) all.push_back(k);
    }
  }
  // Each table entry must appear as an extended key, with char_code 0 and its scan code. A typed
  // character carrying the same scan code does not count.
  for (const ExtendedKey& e : extended_key_table) {
    bool found = false;
    for (KeyEvent k : all) found = found || (k.char_code == 0 && k.scan_code == e.scan_code);
    EXPECT_TRUE(found) << "scan code " << int{e.scan_code};
  }
}

}  // namespace
