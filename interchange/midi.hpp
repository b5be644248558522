// SPDX-License-Identifier: MIT
#pragma once
// Standard MIDI Files. The writer makes a format 0 file whose ticks are the
// song's own ticks of 10 ms, each note the nearest key bent to the song's
// exact frequency; the reader takes format 0 and 1 files back to notes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "interchange/notes.hpp"
#include "state/profile.hpp"

// What the editor knows of a song beyond its notes; 0 where it is not known.
struct SongTiming {
  int beats_per_measure = 0;  // time signature: beats in a measure
  int beats_per_whole = 0;    // time signature: beats in a whole note (4: the beat is a quarter)
  int quarter_ticks = 0;      // ticks of a quarter note, for the file's tempo
};

// Ticks of a quarter note when the song does not say: tempo 5 with quarter-note beats.
inline constexpr int MIDI_DEFAULT_QUARTER_TICKS = 60;

struct MidiWritten {
  std::vector<uint8_t> bytes;
  size_t unwritable = 0;  // sounding notes no MIDI key reaches, written as rests
};
MidiWritten midi_write(const Notes& notes, const SongTiming& timing);

struct MidiReadOptions {
  int track = 0;      // 1 for the first track chunk; 0 chooses
  int channel = 0;    // 1-16; 0 chooses
  int transpose = 0;  // semitones added to every key
  size_t max_notes = SONG_CAPACITY_MAX - 1;  // notes kept at most: a song's
};

ReadNotes midi_read(std::span<const uint8_t> bytes, const MidiReadOptions& options);
