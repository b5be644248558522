// SPDX-License-Identifier: MIT
#pragma once
// PLAY strings: tunes in the music macro language of BASIC. Notes A-G with
// # or + (sharp) or - (flat), a length 1-64 (1/n of a whole note) and dots;
// L length, O octave 0-6, < and >, N note 0-84 (0 a rest), P pause, T tempo
// 32-255 quarter notes a minute, ML legato, MN normal (7/8 sounding, the
// default), MS staccato (3/4 sounding). Pitches are those the PC sounded: O2 A
// (note 33, N34) is 440 Hz, so BASIC's "middle C", O3 C, sounds at 523 Hz.
#include <cstddef>
#include <string>
#include <string_view>

#include "interchange/notes.hpp"
#include "state/profile.hpp"

struct PlayWritten {
  std::string text;       // lines of at most 200 characters, each a whole string, each ending in a line feed
  size_t unwritable = 0;  // sounding notes outside the seven octaves, written as pauses
  size_t untimed = 0;     // notes too long to come back within a tick
  size_t silent = 0;      // notes of no ticks, which no PLAY length holds: left out
};
// Legato (ML), said on every line, so that notes sound their full length as in
// the song; tempo and lengths chosen so that every note read back lasts its
// ticks within one.
PlayWritten play_string_write(const Notes& notes);

struct PlayReadOptions {
  int transpose = 0;                          // semitones added to every note
  size_t max_notes = SONG_CAPACITY_MAX - 1;   // notes kept at most: a song's
};
// The string's notes; the silent part of an MN or MS note is a rest after it.
// Text in double quotes is taken alone, so a BASIC line can be read as it is;
// the lines of a text are one song, read in turn.
ReadNotes play_string_read(std::string_view text, const PlayReadOptions& options);

// The pitch the editor gives note n of the string (N n + 1: 0 is C of
// octave 0, 33 the A of 440 Hz), from its own pitch tables; outside them the
// table's octave doubled or halved, as the octave shift does.
uint16_t play_note_frequency(int note);
