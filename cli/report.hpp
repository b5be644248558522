// SPDX-License-Identifier: MIT
#pragma once
// What `info` and the status line of `play` say about notes, as text.
#include <cstdint>
#include <string>
#include <vector>

#include "interchange/notes.hpp"

// "E4 -2 cents": the nearest key and how far off; "rest" for a rest, "silent"
// for a pitch the speaker keeps as silence.
std::string pitch_text(uint16_t freq_hz);

// The summary of `info`: what a song file holds and plays. entries are all of
// the file's notes; played how many of them playback sounds.
std::vector<std::string> info_summary(const Notes& entries, size_t played);
// The set-up the editors would draw the entries under.
struct StaveSetup {
  bool bass_clef = false;
  int16_t beats_per_whole = 4;
  int16_t tempo = 5;
  bool tempo_suggested = false;  // the tempo the song's lengths suggest
};
// A line naming the set-up, then one line for each entry: index, Hz, nearest
// note and cents, ticks, ms, and its value on the stave ("dotted quarter",
// "half rest"), marked "no key makes it" where the stave can only draw the
// nearest (a pitch off the stave's rows or between them, a length that is
// no value, an empty entry or the end mark).
std::vector<std::string> info_notes(const Notes& entries, const StaveSetup& setup);

// "126 quarter notes a minute at the first note, nearest tempo 6 (115 beats
// a minute at 4 beats a whole note)": a file's tempo and the tempo digit the
// editors' set-up would come nearest it with.
std::string file_tempo_text(double quarters_per_minute);

// The status line of `play`: elapsed and total time, the note's number and
// its pitch.
std::string status_text(uint64_t elapsed_ticks, uint64_t total_ticks, size_t index, size_t count, const Note& note);
