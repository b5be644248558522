// SPDX-License-Identifier: MIT
#include "console/devices.hpp"

#include "console/program_exit.hpp"

Devices devices;

// The code a program gets when its keyboard goes away.
KeyEvent NoKeyboard::take_key() { program_exit(NO_KEYBOARD_EXIT_CODE); }

bool Speaker::tone_while(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)()) {
  uint16_t left = duration_ticks;
  do {
    if (!keep_going()) return false;
    const uint16_t piece = left < TONE_PIECE_TICKS ? left : TONE_PIECE_TICKS;
    tone(freq_hz, piece);
    left = static_cast<uint16_t>(left - piece);
  } while (left > 0);
  return true;
}
