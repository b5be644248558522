// SPDX-License-Identifier: MIT
#pragma once
// What reading a MIDI file, a PLAY string or an ABC tune must do, whatever the bytes: a
// clear refusal, or notes a song can hold that come back through the
// format's writer. Shared by the loader's fuzzer and the replay of its corpus.
#include <cstdint>
#include <span>
#include <string>

struct InterchangeCheck {
  std::string failure;  // "" when the reader did right
  bool read = false;    // the bytes were read as notes, not refused
};

InterchangeCheck check_midi_read(std::span<const uint8_t> bytes);
InterchangeCheck check_play_read(std::span<const uint8_t> bytes);
InterchangeCheck check_abc_read(std::span<const uint8_t> bytes);
