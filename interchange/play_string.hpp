#pragma once
// PLAY strings: tunes in the music macro language of BASIC. Notes A-G with
// # or + (sharp) or - (flat), a length 1-64 (1/n of a whole note) and dots;
// L length, O octave 0-6 (octave 3 starts at middle C), < and >, N note 0-84
// (0 a rest), P pause, T tempo 32-255 quarter notes a minute, ML legato,
// MN normal (7/8 sounding), MS staccato (3/4 sounding).
#include <cstddef>
#include <string>
#include <string_view>

#include "interchange/notes.hpp"
#include "state/profile.hpp"

struct PlayWritten {
  std::string text;       // the string, one line, ending in a line feed
  size_t unwritable = 0;  // sounding notes outside the seven octaves, written as pauses
  size_t untimed = 0;     // notes too long to come back within a tick
  size_t silent = 0;      // notes of no ticks, which no PLAY length holds: left out
};
// Legato (ML), so that notes sound their full length as in the song; tempo and
// lengths chosen so that every note read back lasts its ticks within one.
PlayWritten play_string_write(const Notes& notes);

struct PlayReadOptions {
  int transpose = 0;                          // semitones added to every note
  size_t max_notes = SONG_CAPACITY_MAX - 1;   // notes kept at most: a song's
};
// The string's notes; the silent part of an MN or MS note is a rest after it.
// Text in double quotes is taken alone, so a BASIC line can be read as it is.
ReadNotes play_string_read(std::string_view text, const PlayReadOptions& options);

// The pitch the editor gives note n of the string (N n + 1: 0 is C of
// octave 0, 36 middle C), from its own pitch tables; outside them the table's
// octave doubled or halved, as the octave shift does.
uint16_t play_note_frequency(int note);
