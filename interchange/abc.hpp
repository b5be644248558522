// SPDX-License-Identifier: MIT
#pragma once
// ABC: the text notation that folk and traditional musicians keep their
// single-voice tunes in (version 2.1 of the notation, the part that real
// tune files use). The reader plays one voice of one tune into notes; the
// writer spells a song as a tune.
#include <cstddef>
#include <string>
#include <string_view>

#include "interchange/notation.hpp"
#include "interchange/notes.hpp"
#include "state/profile.hpp"

struct AbcReadOptions {
  std::string tune;   // the X: number of the tune to read; empty for the first
  std::string voice;  // the V: name of the voice to read; empty for the first
  int transpose = 0;  // semitones added to every note
  size_t max_notes = SONG_CAPACITY_MAX - 1;  // notes kept at most: a song's
};

// The notes of one voice of one tune, repeats and endings played in order,
// ties joined, a rest that runs over a bar line joined into one. Times are
// counted exactly in note values and rounded to ticks of 10 ms only as a
// running total, so a long tune does not drift. A note is sounded at its
// equal-tempered pitch (A above middle C, the "A" of ABC, at 440 Hz) rounded
// to whole hertz. What the reader cannot play is refused with its line and
// column.
ReadNotes abc_read(std::string_view text, const AbcReadOptions& options);

struct AbcWritten {
  std::string text;     // the tune, lines ending in a line feed
  NotationCounts counts;  // what the notation could not hold exactly
  ScoreSize size;         // when too long, text is empty
};
AbcWritten abc_write(const Notes& notes, const NotationOptions& options);
