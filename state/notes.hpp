// SPDX-License-Identifier: MIT
#pragma once
// A song as a value: the notes it holds, each a frequency and a length in
// ticks of 10 ms, and the rules every part of the program reads a pitch by.
// Nothing here touches the song in memory (state/song.hpp does that), so
// the readers and writers of other formats work on these values alone.
//
// Pitches with a meaning of their own, and where each applies:
//   0              an entry never written. Playback stops before it.
//   REST_PITCH     a rest: its time passes in silence.
//   SONG_END_MARK  the end mark in the song: the pitch two end-of-file pad
//                  bytes (0x1A) of a record-based disk make when a song file
//                  is loaded with its padding. Playback, export and the
//                  editor's H and L stop before it, as before an empty entry.
//   SONG_FILE_END_PITCH  the end mark in a song file: a pitch word of 0xFFFF
//                  ends the song where the loader finds it, so it never
//                  reaches the song in memory. A song keeps its pitches at
//                  HIGHEST_PITCH or below, or it would load back shorter.
// A pitch that plays is any other: a rest or a frequency.
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint16_t REST_PITCH = 30000;           // frequency stored for a rest, above hearing
inline constexpr uint16_t SONG_END_MARK = 0x1A1A;       // two pad bytes read as a pitch
inline constexpr uint16_t SONG_FILE_END_PITCH = 0xFFFF;  // the word that ends a song file
inline constexpr uint16_t HIGHEST_PITCH = 0xFFFE;       // the highest pitch a song file keeps

struct Note {
  uint16_t freq_hz = 0;  // REST_PITCH for a rest
  uint16_t ticks = 0;
  friend bool operator==(const Note&, const Note&) = default;
};
using Notes = std::vector<Note>;

// Whether playback takes an entry of this pitch: anything but an entry never
// written and the end mark.
constexpr bool entry_plays(uint16_t pitch) { return pitch != 0 && pitch != SONG_END_MARK; }

// The notes playback takes of entries: those before the first that does not play.
Notes notes_played(const Notes& entries);

// A frequency a reader of another format found, as the song keeps it: whole
// hertz from 1 to HIGHEST_PITCH (the fraction dropped), stepped off the end
// mark, so that every note read plays and saves.
uint16_t song_pitch_of(double hz);
