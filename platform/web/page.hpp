// SPDX-License-Identifier: MIT
#pragma once
// The devices of the web page: the keyboard from the page's key events, the
// screen drawn on its canvas (and kept as text beside it), the speaker
// through Web Audio. The page only queues what happens (keys, the sound
// clock); the program asks for it here when it is ready, since the page
// cannot call into the program while it waits.
#include <cstdint>
#include <deque>
#include <vector>

#include "console/devices.hpp"
#include "sound/synth.hpp"

class PageKeyboard final : public Keyboard {
 public:
  bool key_waiting() override;
  // Waits without using the processor until the page has a key.
  KeyEvent take_key() override;

 private:
  void take_from_page();        // moves the page's queued keys here, mapped
  std::deque<KeyEvent> keys_;   // keys mapped and not yet taken
};

class PageDisplay final : public Display {
 public:
  void present(const Screen& screen) override;
  void set_mode(int) override {}
};

// Plays each tone as the program's synthesiser renders it, through the
// page's speaker on the browser's sound thread, which plays what it is
// given back to back: notes join without a gap. After each tone the
// synthesiser's fade into silence is queued too, and taken back if the next
// tone comes before it has begun. A tone returns shortly before its end,
// as the speaker reports it. Before the page has sound (no key pressed yet,
// or no sound device) tones keep their time in silence.
// A tone that can be stopped is queued whole all the same, and a stop takes
// back what is left of it, faded out in a few milliseconds.
class PageSpeaker final : public Speaker {
 public:
  void tone(uint16_t freq_hz, uint16_t duration_ticks) override { sound(freq_hz, duration_ticks, nullptr); }
  bool tone_while(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)()) override {
    return sound(freq_hz, duration_ticks, keep_going);
  }

 private:
  // The tone, keep_going asked while it sounds when there is one.
  bool sound(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)());

  SquareSynth synth_;             // the synthesiser, as of the end of the last tone played
  SquareSynth after_fade_;        // the same once the fade after that tone has played
  bool fade_queued_ = false;      // the page holds the fade after the last tone
  std::vector<int16_t> samples_;  // a tone as rendered
  std::vector<float> tone_, fade_;
};

// Tells the page that the program has ended with this code.
void page_program_ended(int code);
// Asks the page to copy changed files to the browser's storage.
void page_keep_files();
