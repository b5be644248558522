// SPDX-License-Identifier: MIT
#pragma once
// Headless devices for tests and the fuzz driver: a memory display, a keyboard
// fed from a script, and a speaker that records every tone and returns at once.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "console/devices.hpp"

struct Tone {
  uint16_t freq_hz = 0;
  uint16_t ticks = 0;
  friend bool operator==(const Tone&, const Tone&) = default;
};

class HeadlessDisplay : public Display {
 public:
  void present(const Screen& screen) override;
  void set_mode(int mode) override;
  void suspend() override { ++suspends; }
  int presents = 0;           // how often the program showed its screen
  int suspends = 0;           // how often the suspend key set the program aside
  std::vector<int> modes;     // every mode set, in order
  Screen last_presented{};    // the screen as last shown
};

// Thrown by ScriptKeyboard::take_key when the script has run out and the
// session is closing: it unwinds the program like an exit.
struct ScriptEnd {};

// Keys from a script. take_key blocks while the script is empty until more
// keys are fed or the script is closed, so a test can drive a running program
// step by step from another thread.
class ScriptKeyboard : public Keyboard {
 public:
  bool key_waiting() override;
  KeyEvent take_key() override;
  void feed(const std::vector<KeyEvent>& keys);
  void close();                 // take_key throws ScriptEnd from now on when empty
  void wait_until_idle();       // returns when the program waits for a key with none left, or closed
  void mark_finished();         // the program has ended
  bool finished();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<KeyEvent> queue_;
  bool closed_ = false;
  bool waiting_ = false;
  bool finished_ = false;
};

class RecordingSpeaker : public Speaker {
 public:
  void tone(uint16_t freq_hz, uint16_t duration_ticks) override;
  // Asks keep_going, records the tone whole and asks again: a key pressed
  // in after_tone comes while the tone sounds.
  bool tone_while(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)()) override;
  void prepare() override { prepared.push_back(tones.size()); }
  bool silent() override { return without_device; }
  uint16_t feed_ahead(uint16_t ticks) override {
    ahead = ticks;
    return ticks;
  }
  uint16_t ahead = 0;           // as asked by feed_ahead
  std::vector<uint16_t> aheads;  // of each tone: how far ahead it was fed
  // As a speaker that found no sound device: its tones are silent.
  std::atomic<bool> without_device{false};
  std::vector<Tone> tones;
  std::vector<size_t> prepared;  // each time it was asked to get ready: the tones sounded by then
  // Called on the program's thread after each tone with the number of tones
  // so far: what a test does while a tone sounds (press a key, look at the screen).
  std::function<void(size_t)> after_tone;
};
