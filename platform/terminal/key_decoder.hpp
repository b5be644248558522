// SPDX-License-Identifier: MIT
#pragma once
// Turns the bytes a terminal sends for each key into PC keyboard keys
// (character code and BIOS scan code). It knows the escape sequences of
// xterm, VTE, konsole, kitty, alacritty, rxvt, tmux, GNU screen and the Linux
// console by their structure, not by a terminfo entry, so a key missing from
// an entry never falls apart into Esc and letters.
//
// It is fed bytes as they arrive and told when the terminal has been silent
// for the escape delay; only then does an ESC on its own count as the Esc key.
// An unknown, unfinished or over-long sequence, and a terminal's replies to
// queries (device attributes, cursor reports, focus events), give no key.
#include <cstdint>
#include <deque>
#include <string>

#include "console/devices.hpp"

class KeyDecoder {
 public:
  void feed(uint8_t byte);
  // The terminal sent nothing for the escape delay: an ESC held alone is the
  // Esc key, anything else held is an unfinished sequence and is dropped.
  void silence();
  // Bytes are held that need more bytes, or silence, to decide.
  bool holding() const { return !held_.empty() || skipping_; }

  bool has_key() const { return !keys_.empty(); }
  KeyEvent take_key();  // the oldest decoded key; only when has_key()

  // Longest escape sequence kept; a longer one is dropped up to its end.
  static constexpr size_t MAX_SEQUENCE = 32;

 private:
  void decode_held();
  void emit(KeyEvent key);

  std::string held_;       // bytes of a key not yet complete
  bool skipping_ = false;  // inside an over-long sequence, dropping to its end
  bool skipping_string_ = false;  // ... which is a string ended by BEL or ESC backslash
  bool skip_after_esc_ = false;   // ... and its last byte was ESC
  std::deque<KeyEvent> keys_;
};
