// SPDX-License-Identifier: MIT
#pragma once
// A song written as music: notes spelled from their pitch in a key chosen
// from the accidentals used, lengths as note values under a tempo that keeps
// the song's ticks, measures by the meter with ties across the bar lines.
// The ABC and MusicXML writers both print this one notation, so the two
// formats spell and bar a song alike.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/fraction.hpp"
#include "interchange/notes.hpp"

struct NotationOptions {
  std::string title;           // the tune's title; empty: "Untitled"
  int beats_per_measure = 0;   // the meter, such as 3 of 3/4; 0 with beat_unit 0: 4/4
  int beat_unit = 0;           // the meter's beat, a power of two: 4 a quarter
  bool free_meter = false;     // no meter and no bar lines (ABC's M:none)
  int quarter_ticks = 0;       // ticks of a quarter note where the song's set-up says; 0 finds it from the notes
};

// What the notation could not hold as the song has it; each counts notes.
struct NotationCounts {
  size_t silent = 0;     // notes of no ticks, which no note value holds: left out
  size_t unwritable = 0; // sounding notes outside the keys a staff reaches (MIDI keys 0-127): rests
  size_t untimed = 0;    // notes whose end could not be kept within half a tick of the song's
};

// A note's name: letter, octave and alteration, and how far the song's
// frequency lies from the named pitch.
struct Spelling {
  int letter = 0;      // 0 C, 1 D, ... 6 B
  int octave = 4;      // the octave of its letter, middle C in 4
  int alter = 0;       // semitones: -2 double flat ... 2 double sharp
  double cents = 0.0;  // the song's frequency above the named pitch, -50 to +50
};

// One note or rest of a measure: a song's note, or the part of it that lies
// in this measure.
struct NotatedNote {
  bool rest = false;
  Spelling pitch;             // for a note
  Fraction length;            // in whole notes, as it sounds
  bool triplet = false;       // written as a value of a triplet: 2/3 of length * 3/2
  bool tied_from = false;     // goes on from the same note in the measure before
  bool tied_on = false;       // goes on into the next measure
  size_t song_index = 0;      // the song's note it writes
};

// The most notes and rests a score is written with, each tied part of a
// note counted: a song of long notes under a short meter is written as many
// tied parts, and such a score is refused rather than grown without bound.
inline constexpr size_t SCORE_NOTES_MAX = 100000;

// How many notes and rests a score would be written with, and the song's
// note split into the most tied parts.
struct ScoreSize {
  bool too_long = false;   // more than SCORE_NOTES_MAX: nothing is notated
  size_t written = 0;      // notes and rests written, each tied part counted
  size_t most_split = 0;   // the song's note split into the most parts
  size_t most_parts = 0;   // and into how many
};
// What a score too long to write says: how far over it is and which note
// is split the most.
std::string score_too_long_text(const ScoreSize& size);

struct Notation {
  int fifths = 0;                 // key signature: sharps above 0, flats below
  int beats = 4, beat_unit = 4;   // the meter
  bool free_meter = false;
  Fraction unit;                  // the shortest common value, ABC's unit note length
  Fraction beat;                  // the tempo's beat, in whole notes
  double beats_per_minute = 0.0;  // exactly the song's tempo where the format takes a fraction
  Fraction whole_ticks;           // ticks of a whole note that the tempo gives
  std::vector<std::vector<NotatedNote>> measures;
  NotationCounts counts;
  ScoreSize size;  // when too long, measures is empty
};

// whole_number_tempo: the format counts beats a minute in whole numbers
// (ABC); the lengths are then chosen on the time line that tempo gives.
// Either way each note ends within half a tick of where the song's does,
// with a triplet where no plain value does, so that a reader that rounds
// its running total to ticks gives the song back tick for tick.
Notation notate(const Notes& notes, const NotationOptions& options, bool whole_number_tempo);

// The title as a score writes it, whatever the name or text it came from:
// one line of UTF-8, each control character (a line break too) a blank, each
// byte that is no UTF-8 and each code that is no character U+FFFD, the
// blanks at its ends dropped; "Untitled" when nothing is left. A file name
// in another encoding or a title holding escape codes so still makes a file
// every notation program reads.
std::string score_title(std::string_view title);

// The semitones above C of each letter C-B.
inline constexpr int LETTER_SEMITONES[7] = {0, 2, 4, 5, 7, 9, 11};
// The alteration a key signature gives a letter.
int key_alter(int fifths, int letter);
