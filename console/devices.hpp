// SPDX-License-Identifier: MIT
#pragma once
// The seam between the program and the machine under it. Everything the
// program needs of a PC (screen, keyboard, speaker) is asked for through
// these three small interfaces; each backend in platform/ provides them.
// Until a program chooses its devices, do-nothing ones stand in, so no
// caller ever checks for a missing device.
#include <cstdint>

#include "console/screen.hpp"

// One key as the PC keyboard BIOS reports it: the character code (0 for
// cursor and function keys) and the BIOS scan code.
struct KeyEvent {
  uint8_t char_code = 0;
  uint8_t scan_code = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool key_waiting() = 0;   // never blocks
  virtual KeyEvent take_key() = 0;  // blocks until a key arrives
};

class Display {
 public:
  virtual ~Display() = default;
  virtual void present(const Screen& screen) = 0;  // show the screen model as it is now
  virtual void set_mode(int mode) = 0;             // text 2/3/7, graphics 6
  // The table that graphics mode draws codes 128-255 from (the display keeps
  // a copy). Displays that draw no pixels ignore it.
  virtual void set_note_font(const NoteFontTable& table) { (void)table; }
  // The suspend key: the program steps aside until the user brings it back
  // (a terminal given back to the shell while the program is stopped, then
  // drawn again; a window minimised). Returns once the program goes on.
  // Displays that cannot step aside do nothing.
  virtual void suspend() {}
};

// The pieces a tone that can be stopped is sounded in, when the speaker
// cannot stop a tone in the middle itself: short enough that a stop is
// heard at once, long enough that asking costs nothing.
inline constexpr uint16_t TONE_PIECE_TICKS = 3;

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds freq_hz for duration_ticks ticks of 10 ms; returns when the tone
  // has (nearly) sounded. An ending asked before or meanwhile (see
  // console/ending.hpp) ends the program from inside the wait, at once.
  virtual void tone(uint16_t freq_hz, uint16_t duration_ticks) = 0;
  // The same tone, asking keep_going while it sounds: false from it stops
  // the tone there, and the rest is not sounded. Returns whether the tone
  // sounded to its end. Unless a speaker can do better, the tone is sounded
  // in pieces of TONE_PIECE_TICKS, keep_going asked before each.
  virtual bool tone_while(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)());
  // Something that sounds has begun (a new song's set-up, the play loop, the
  // edit menu): a speaker that takes a moment to get ready starts getting
  // ready now, without waiting, so that the first note finds it so. Before
  // this or the first tone, a speaker loads and opens nothing.
  virtual void prepare() {}
  // Playing that nothing but an ending interrupts (an ending stops the sound
  // at once): tone() may return as early as `ticks` before its tone has
  // sounded, so that a machine too busy to run the program for that long
  // does not break the sound. Playing the user interacts with keeps the
  // speaker's own short lead. Returns the ticks it may run ahead (0 for a
  // speaker that keeps each tone's time itself).
  virtual uint16_t feed_ahead(uint16_t ticks) {
    (void)ticks;
    return 0;
  }
  // Whether the speaker has found that it has no sound device (none could
  // be opened, or the one open stopped taking sound): its tones keep their
  // time in silence from then on.
  virtual bool silent() { return false; }
  // Whether the program has told the user so: once, with the speaker of
  // its run.
  bool silence_told = false;
};

// No keyboard: no key is ever waiting, and waiting for one ends the program
// (as a terminal that has gone does) rather than waiting for ever.
class NoKeyboard : public Keyboard {
 public:
  bool key_waiting() override { return false; }
  KeyEvent take_key() override;
};

// No display: nothing is shown.
class NoDisplay : public Display {
 public:
  void present(const Screen&) override {}
  void set_mode(int) override {}
};

// No speaker: every tone is silent and takes no time.
class NoSpeaker : public Speaker {
 public:
  void tone(uint16_t, uint16_t) override {}
};

inline NoKeyboard no_keyboard;
inline NoDisplay no_display;
inline NoSpeaker no_speaker;

// The devices in use, chosen once by each program's main() (or by a test);
// a device not chosen is the do-nothing one.
struct Devices {
  Keyboard* keyboard = &no_keyboard;
  Display* display = &no_display;
  Speaker* speaker = &no_speaker;
};

extern Devices devices;
