// SPDX-License-Identifier: MIT
#pragma once
// Keys read from the terminal in raw mode and decoded by our own parser,
// never by curses: curses would turn any sequence its terminfo entry lacks
// into a bare Esc and letters, and Esc discards the song in the editor.
#include <chrono>

#include "console/devices.hpp"
#include "platform/terminal/key_decoder.hpp"

class TtyInput {
 public:
  // How long a lone ESC waits for the rest of a sequence before it counts
  // as the Esc key, unless ESCDELAY (milliseconds, as curses programs read
  // it) says otherwise.
  static constexpr int DEFAULT_ESCAPE_DELAY_MS = 50;

  TtyInput();  // reads ESCDELAY

  // Takes in what has arrived, without waiting.
  void read_now();
  // The same while a tone holds the program: each byte is stamped as it
  // arrives, so that an Esc typed during the tone and a key typed well after
  // it are two keys, not Alt and the key. The terminal gone is asked as the
  // ending (SIGHUP) for the wait to see; nothing is thrown.
  void take_in();
  // Waits for more: for bytes or a signal, or for the end of the escape
  // delay when a lone ESC is held.
  void wait_for_more();

  bool has_key() const { return decoder_.has_key(); }
  KeyEvent take_key() { return decoder_.take_key(); }
  // Throws away the keys decoded so far.
  void drop_keys();

 private:
  using Clock = std::chrono::steady_clock;

  bool read_keys(int timeout_ms, bool end_at_hangup = true);
  void settle_lone_escape();
  int escape_wait_left_ms() const;

  int escape_delay_ms_ = DEFAULT_ESCAPE_DELAY_MS;
  Clock::time_point last_byte_{};
  bool all_read_ = true;  // the last read took every byte there was
  KeyDecoder decoder_;
};
