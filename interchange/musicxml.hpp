// SPDX-License-Identifier: MIT
#pragma once
// MusicXML: the score format notation programs exchange. The writer makes a
// partwise score of one part on one staff, spelled and barred as the ABC
// writer does, with each note's exact pitch (an alteration with cents where
// the song's frequency lies between semitones) and the song's exact tempo.
#include <string>

#include "interchange/notation.hpp"
#include "interchange/notes.hpp"

struct MusicXmlWritten {
  std::string text;
  NotationCounts counts;  // what the notation could not hold exactly
};
MusicXmlWritten musicxml_write(const Notes& notes, const NotationOptions& options);
