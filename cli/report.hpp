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
// One line for each entry: index, Hz, nearest note and cents, ticks, ms.
std::vector<std::string> info_notes(const Notes& entries);

// The status line of `play`: elapsed and total time, the note's number and
// its pitch.
std::string status_text(uint64_t elapsed_ticks, uint64_t total_ticks, size_t index, size_t count, const Note& note);
