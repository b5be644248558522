// SPDX-License-Identifier: MIT
#pragma once
// The editor's undo history. Before each key that may change the song or the
// stave the editor takes a step: the song's written entries, the whole screen
// and every variable of the song and editor state, so that undoing puts all of
// it back exactly as it was before that key. The history belongs to one run
// of the editor.
#include <cstddef>

// What the history may hold, undo and redo steps together. The largest step
// (a full song of the text build with its screen) is about 20 KB, so at least
// 200 steps always fit.
inline constexpr size_t UNDO_HISTORY_BYTES_MAX = size_t{8} << 20;

// Forgets every step (a new editor run, or its end); a song Esc discarded
// stays (below).
void undo_history_clear();

// Esc: the song it discards, its stave and every variable of the editor's
// state, kept aside as the step before the next editor run's first one, so
// that Ctrl+Z there, once no step of that run is left to undo, brings it
// back (and Ctrl+Y goes forward again to the new song). A song without
// entries is not kept: the song kept before stays.
void undo_keep_discarded();
// Whether a discarded song is kept; and the kept one let go (Q).
bool undo_discarded_held();
void undo_discarded_forget();

// Around a key that may change the song or the stave: begin takes the state
// as it is, end keeps it as a step when the key changed the song, the editor's
// state or the screen below the status row, and drops it otherwise. A step
// kept drops the steps that could have been redone.
void undo_step_begin();
void undo_step_end();

// Ctrl+Z and Ctrl+Y: the state before the last step (or the song Esc
// discarded), and back again. Each
// returns false, changing nothing, when there is no step to take.
bool undo_last_step();
bool redo_next_step();

// What the history holds now.
size_t undo_steps_held();
size_t redo_steps_held();
size_t undo_history_bytes();
