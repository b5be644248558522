// SPDX-License-Identifier: MIT
#pragma once
// The stave drawn from the song, under the clef, octave factor, time
// signature, tempo and key signature in use.
#include <cstdint>
#include <vector>

#include "screen/layout.hpp"
#include "screen/stave.hpp"
#include "state/song.hpp"  // song_written_end: where the view of the song ends

// The song's entries (song_count and every entry written ahead of it) drawn
// along the note area's strip, and how far the view has scrolled.
struct SongView {
  std::vector<DrawnEntry> entries;
  StaveLayout layout;
  int32_t scroll = 0;  // strip columns scrolled off to the left
};

SongView song_view();
// The strip column where the mark stands on entry `index` (where it stood
// when that entry was typed); past the last entry, the column after it.
int32_t song_view_mark_column(const SongView& view, int16_t index);
// The ticks of the measure under way when entry `index` is about to be made.
int16_t song_view_fill_before(const SongView& view, int16_t index);
// How many strip columns the note area shows.
int32_t song_view_columns();
// Whether the mark stands on the screen, to be taken off before drawing.
enum class MarkShown { NO, YES };
// The note area drawn anew at view.scroll; the mark is taken off first and
// must be placed again.
void song_view_draw(const SongView& view, MarkShown mark = MarkShown::YES);
// The mark on entry `index` (its column clamped to where the mark may go).
void song_view_place_mark(const SongView& view, int16_t index);

// Which part of the song the note area shows: as it would after typing the
// song up to the mark, or, where the mark's place shows in the view as it
// stands, that view.
enum class ViewAt { AS_TYPED, KEEP_IF_MARK_SHOWS };
// The row of the mark: where it is, or that of the last entry counted (as
// after typing the song; the bottom line for none).
enum class MarkRowAt { KEEP, LAST_ENTRY };

// The stave drawn from the song with the mark on the entry the count names
// (after the last one when the count is at the song's end), the count shown
// and the measure accounting as note entry would have it there.
void stave_show_song(MarkShown mark, ViewAt view_at, MarkRowAt row_at);

// The arrows at the ends of the note area, where the song goes on out of
// sight: Left at the left edge (its count one back), Right at the right edge
// (its count one on) and Ctrl+Right there (the view one column on, the count
// kept) draw the view from the song, the mark on the entry counted. Each
// returns false, changing nothing, when no part of the song lies that way.
// Left goes back no further than where the note area was last begun anew
// (song_view_begin_at_mark).
bool song_view_back_at_left_edge();
bool song_view_ahead_at_right_edge();
bool song_view_scroll_ahead();

// Alt+Left, Alt+Right, Home and End: the count on entry `index` (0 up to
// the append position after the last entry) and the mark on that entry's
// column, the view scrolled only when the column does not show.
void song_view_go_to_entry(int16_t index);

// C or a divider: the note area starts anew at the mark (its first column),
// where the entry counted goes next. The view from then on shows the song
// from that entry's column, as the stave is typed, and Left at the left edge
// does not go back past it.
void song_view_begin_at_mark();

// On the status row: the exact pitch and length of the entry the count names
// when no key makes it (it is drawn at the nearest row and value); blank
// otherwise. The console cursor goes back to the mark.
void show_entry_note();
