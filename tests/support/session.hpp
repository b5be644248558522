// SPDX-License-Identifier: MIT
#pragma once
// A user's session with the whole program (or one part of it) through the
// headless devices. The program runs on its own thread and is driven key by
// key: keys() returns once the program waits for a key that is not there.
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/headless/headless.hpp"
#include "state/profile.hpp"

class Session {
 public:
  // Runs entry (the whole program by default) with a fresh state and screen.
  explicit Session(const BuildProfile& profile, std::function<void()> entry = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void keys(std::string_view script);     // type the keys and wait until they are used up
  void type_line(std::string_view text);  // text as typed, then Enter
  // While the program sounds tones: what(n) runs on the program's thread
  // after its n-th tone from the start of the session; press() from there
  // types keys without waiting for them to be used.
  void during_tones(std::function<void(size_t)> what);
  void press(std::string_view script);

  bool finished();        // the entry has returned or the program ended
  int exit_code();        // the program's exit code once finished (-1 if the script ended it)

  const std::vector<Tone>& tones() const { return speaker_.tones; }
  const std::vector<size_t>& prepared() const { return speaker_.prepared; }
  RecordingSpeaker& speaker() { return speaker_; }
  const std::vector<uint16_t>& tones_fed_ahead() const { return speaker_.aheads; }
  std::string text_at(int row, int col, int length) const;  // raw cp437 bytes
  std::string row_text(int row) const;                       // the row without trailing blanks
  uint8_t char_at(int row, int col) const;
  uint8_t attr_at(int row, int col) const;
  int cursor_row() const;
  int cursor_col() const;
  const HeadlessDisplay& display() const { return display_; }

 private:
  HeadlessDisplay display_;
  ScriptKeyboard keyboard_;
  RecordingSpeaker speaker_;
  std::thread program_;
  int exit_code_ = -1;
};
