// SPDX-License-Identifier: MIT
// Listening from the editor: H plays from the note the status row counts,
// L plays the defined block (or what H would play) over and over. Unlike P,
// any key stops them at once and is taken for nothing else; while they play
// the status row counts the note sounding, and the screen comes back as it
// was.
#include <cstdint>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "editor/editor.hpp"
#include "sound/sound.hpp"
#include "state/song.hpp"
#include "screen/status_row.hpp"

namespace {

// Half-open run of song indices.
struct NoteRange {
  int first = 0;
  int end = 0;
};

bool is_note(int i) { return entry_plays(song_pitch[i]); }

// From the note Left and Right move to through the last one Right can reach;
// with nothing there (the mark after the last note entered), the whole song.
NoteRange range_from_here() {
  const int capacity = song_capacity();
  int first = song_count;
  if (first < 0 || first >= capacity || !is_note(first)) first = 0;
  int end = first;
  while (end < capacity && is_note(end)) ++end;
  return {first, end};
}

// The defined block's notes, kept within the arrays.
NoteRange block_range() {
  const int first = block_start < 0 ? 0 : block_start;
  const int last = block_end > song_room() ? song_room() : block_end;
  return {first, last + 1};
}

// A key ends the listening; it is taken here so that the editor does not act on it.
bool no_key_pressed() { return con_poll_key() == key::NONE; }

// Plays the range once; false when a key stopped it. Entries never written
// have nothing to sound and are passed over.
bool play_range(NoteRange range) {
  for (int i = range.first; i < range.end; ++i) {
    if (song_pitch[i] == 0) continue;
    status_show_count_playing(i);
    if (!play_tone_while(song_pitch[i], song_duration[i], no_key_pressed)) return false;
  }
  return true;
}

// Ticks the range takes to play.
long range_ticks(NoteRange range) {
  long ticks = 0;
  for (int i = range.first; i < range.end; ++i) {
    if (song_pitch[i] != 0) ticks += song_duration[i];
  }
  return ticks;
}

// Runs play with the screen kept and given back afterwards.
template <typename Play>
void with_screen_kept(Play play) {
  const Screen kept = con_screen();
  play();
  con_screen() = kept;
}

}  // namespace

void hear_from_here() {
  with_screen_kept([] { play_range(range_from_here()); });
}

void hear_in_loop() {
  const NoteRange range = block_defined != 0 ? block_range() : range_from_here();
  // A range that takes no time would never let a key be waited for.
  if (range_ticks(range) == 0) return;
  with_screen_kept([range] {
    while (play_range(range)) {
    }
  });
}
