// SPDX-License-Identifier: MIT
#pragma once
// MusicXML: the score format notation programs exchange. The writer makes a
// partwise score of one part on one staff, spelled and barred as the ABC
// writer does, with the song's exact tempo and each note at its semitone, or
// with its exact alteration (cents as a fraction of a semitone) where it
// lies between semitones, 25 cents or more from the nearest.
#include <string>

#include "interchange/notation.hpp"
#include "interchange/notes.hpp"

struct MusicXmlWritten {
  std::string text;
  NotationCounts counts;  // what the notation could not hold exactly
  ScoreSize size;         // when too long, text is empty
};
MusicXmlWritten musicxml_write(const Notes& notes, const NotationOptions& options);
