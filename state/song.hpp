// SPDX-License-Identifier: MIT
#pragma once
// The door to the song in memory (song_pitch, song_duration and song_count
// of state.hpp): the questions every part asks of it, answered here once.
#include <cstdint>

#include "state/notes.hpp"
#include "state/state.hpp"

// How many entries a song holds in this build: N - 1, so that song_count,
// the index the next entry is written at, always lies within the arrays.
// An index beyond it lies outside the song's room.
int16_t song_room();
// Entries that can still be added after song_count.
int song_room_left();
// Where the song's written entries end: song_count, or further while entries
// lie ahead of it (left there by Left, or by + replacing an entry), up to
// the last index. A save writes them all, and an ending keeps them all.
int16_t song_written_end();

// The notes the song in memory sounds, in the order playback plays them:
// up to song_count, ending before an entry that does not play.
Notes song_notes();
// The notes in place of the song in memory (as many as it has room for).
void song_set_notes(const Notes& notes);
