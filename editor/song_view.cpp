// SPDX-License-Identifier: MIT
// The stave drawn from the song: each entry where and as note entry would
// have drawn it under the clef, octave factor, time signature and tempo in
// use, and the note area scrolled so that the mark shows.
#include "editor/song_view.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "sound/notation.hpp"
#include "sound/sound.hpp"
#include "state/song.hpp"
#include "screen/glyphs.hpp"
#include "screen/stave.hpp"
#include "screen/status_row.hpp"

namespace {

// Where a rest stands when no entry precedes it: where the mark starts.
constexpr int16_t FIRST_REST_ROW = STAVE_BOTTOM_LINE_ROW;

// The accidental drawn before a note: the sharp or flat it needs, unless the
// key signature of its row already gives it, and a natural where the key
// signature would alter a plain note.
uint8_t accidental_glyph(Accidental accidental, int16_t row, const GlyphSet& glyphs) {
  const bool key_mark = key_sharp[row] != 0 || key_flat[row] != 0;
  switch (accidental) {
    case Accidental::SHARP: return key_sharp[row] != 0 ? 0 : glyphs.acc_sharp;
    case Accidental::FLAT: return key_flat[row] != 0 ? 0 : glyphs.acc_flat;
    case Accidental::NONE: break;
  }
  return key_mark ? glyphs.acc_natural : 0;
}

}  // namespace

namespace {

// Pitches of the rows an entry can stand on, under the clef and octave factor in use.
PitchRows entry_rows() { return PitchRows(bass_clef != 0, octave_factor, STAVE_HIGHEST_MARK_ROW, STAVE_BOTTOM_ROW); }

// An entry as note entry would have drawn it; a rest stands on rest_row.
DrawnEntry drawn_entry(uint16_t pitch, uint16_t ticks, int16_t rest_row, const PitchRows& rows) {
  const GlyphSet& glyphs = stave_glyphs();
  const EntryReading reading = read_entry(pitch, ticks, rows, whole_ticks);
  DrawnEntry drawn;
  drawn.dotted = reading.value.dotted;
  drawn.exact = reading.exact;
  if (reading.rest) {
    drawn.row = rest_row;
    drawn.glyph = glyphs.rest[reading.value.value];
  } else {
    drawn.row = reading.place.row;
    drawn.glyph = glyphs.note[reading.value.value];
    drawn.upper = glyphs.upper[reading.value.value];
    drawn.accidental = accidental_glyph(reading.place.accidental, reading.place.row, glyphs);
  }
  return drawn;
}

}  // namespace

namespace {

// The last view read from the song, and everything it was read from. The
// arrows at the edges of the note area read the view at every step; while
// the song and the set-up stay as they were, the view is the same, and
// reading 4095 entries again would make a step cost more than drawing the
// whole screen.
struct ViewMemo {
  bool valid = false;
  std::vector<uint16_t> pitch;     // the entries up to song_written_end()
  std::vector<uint16_t> duration;
  int16_t bass_clef = 0;
  float octave_factor = 1.0f;
  int16_t whole_ticks = 0;
  int16_t measure_ticks = 0;
  std::array<int16_t, 25> key_sharp{};
  std::array<int16_t, 25> key_flat{};
  const GlyphSet* glyphs = nullptr;  // the build's glyphs
  SongView view;
};
ViewMemo view_memo;

bool memo_holds(const ViewMemo& memo, int16_t end) {
  const auto count = static_cast<size_t>(end);
  return memo.valid && memo.pitch.size() == count && memo.glyphs == &stave_glyphs() &&
         memo.bass_clef == bass_clef && memo.octave_factor == octave_factor && memo.whole_ticks == whole_ticks &&
         memo.measure_ticks == measure_ticks && std::equal(memo.key_sharp.begin(), memo.key_sharp.end(), key_sharp) &&
         std::equal(memo.key_flat.begin(), memo.key_flat.end(), key_flat) &&
         std::equal(memo.pitch.begin(), memo.pitch.end(), song_pitch) &&
         std::equal(memo.duration.begin(), memo.duration.end(), song_duration);
}

SongView read_view(int16_t end);

}  // namespace

SongView song_view() {
  const int16_t end = song_written_end();
  if (!memo_holds(view_memo, end)) {
    view_memo.valid = false;
    view_memo.view = read_view(end);
    view_memo.pitch.assign(song_pitch, song_pitch + end);
    view_memo.duration.assign(song_duration, song_duration + end);
    view_memo.bass_clef = bass_clef;
    view_memo.octave_factor = octave_factor;
    view_memo.whole_ticks = whole_ticks;
    view_memo.measure_ticks = measure_ticks;
    std::copy(key_sharp, key_sharp + view_memo.key_sharp.size(), view_memo.key_sharp.begin());
    std::copy(key_flat, key_flat + view_memo.key_flat.size(), view_memo.key_flat.begin());
    view_memo.glyphs = &stave_glyphs();
    view_memo.valid = true;
  }
  return view_memo.view;
}

namespace {

SongView read_view(int16_t end) {
  SongView view;
  const PitchRows rows = entry_rows();
  std::vector<EntryShape> shapes;
  view.entries.reserve(static_cast<size_t>(end));
  shapes.reserve(static_cast<size_t>(end));
  // A tune holds few different entries: each is read once. A note is drawn
  // the same wherever it stands; a rest takes the row before it.
  std::unordered_map<uint32_t, DrawnEntry> read_before;
  int16_t row_for_rest = FIRST_REST_ROW;
  for (int16_t i = 0; i < end; ++i) {
    const uint32_t key = static_cast<uint32_t>(song_pitch[i]) << 16 | song_duration[i];
    auto found = read_before.find(key);
    if (found == read_before.end()) {
      found = read_before.emplace(key, drawn_entry(song_pitch[i], song_duration[i], FIRST_REST_ROW, rows)).first;
    }
    DrawnEntry drawn = found->second;
    if (song_pitch[i] == REST_PITCH) drawn.row = row_for_rest;
    // The mark stays on the row of the last entry, where a rest is entered.
    row_for_rest = drawn.row;
    view.entries.push_back(drawn);
    shapes.push_back(EntryShape{drawn.dotted, drawn.accidental != 0, song_duration[i]});
  }
  view.layout = stave_layout(shapes, measure_ticks);
  return view;
}

}  // namespace

int32_t song_view_mark_column(const SongView& view, int16_t index) {
  if (index < 0) return 0;
  if (static_cast<size_t>(index) < view.layout.entries.size()) return view.layout.entries[static_cast<size_t>(index)].start;
  return view.layout.end;
}

int16_t song_view_fill_before(const SongView& view, int16_t index) {
  // The measure accounting of note entry, as it stood when entry `index` was
  // about to be made.
  int16_t fill = 0;
  const size_t stop = std::min(static_cast<size_t>(std::max<int16_t>(index, 0)), view.layout.entries.size());
  for (size_t i = 0; i < stop; ++i) {
    fill = static_cast<int16_t>(fill + song_duration[i]);
    if (stave_measure_full(fill, measure_ticks)) fill = 0;
  }
  return fill;
}

int32_t song_view_columns() { return STAVE_LAST_COL - first_col + 1; }

void song_view_draw(const SongView& view, MarkShown mark) {
  // The mark's cell gets its character back first: it may stand right of
  // the note area, which the drawing does not cover.
  if (mark == MarkShown::YES) stave_take_mark_off();
  stave_draw_entries(view.entries, view.layout, view.scroll);
  note_area_scroll = view.scroll;
}

void song_view_place_mark(const SongView& view, int16_t index) {
  const int32_t column = first_col + song_view_mark_column(view, index) - view.scroll;
  stave_place_mark(mark_row, static_cast<int16_t>(std::clamp<int32_t>(column, first_col, STAVE_LAST_STEP_COL)));
}

namespace {

// "count=N " as the arrows show it.
void show_count() { status_show_count_stepped(song_count); }

// The view drawn at `scroll` with the mark at screen column col.
void show_view(SongView& view, int32_t scroll, int16_t col) {
  show_count();
  view.scroll = std::max<int32_t>(scroll, 0);
  song_view_draw(view);
  stave_place_mark(mark_row, col);
  show_entry_note();
}

// The count moved by an arrow at an edge, the view as it stands showing the
// entry it names: only the count changes on the screen.
void show_count_in_view() {
  show_count();
  con_goto(mark_row, mark_col);
  show_entry_note();
}

}  // namespace

void stave_show_song(MarkShown mark, ViewAt view_at, MarkRowAt row_at) {
  SongView view = song_view();
  const int32_t mark_column = song_view_mark_column(view, song_count);
  view.scroll = stave_scroll_for_mark(mark_column, first_col);
  if (view_at == ViewAt::KEEP_IF_MARK_SHOWS && mark_column >= note_area_scroll &&
      mark_column < note_area_scroll + song_view_columns()) {
    view.scroll = note_area_scroll;
  } else {
    // The song drawn from its start: Left may go back over all of it.
    note_area_begun = 0;
  }
  if (row_at == MarkRowAt::LAST_ENTRY) {
    const size_t counted = static_cast<size_t>(std::max<int16_t>(song_count, 0));
    mark_row = counted > 0 && counted <= view.entries.size()
                     ? std::max<int16_t>(view.entries[counted - 1].row, STAVE_HIGHEST_MARK_ROW)
                     : STAVE_BOTTOM_LINE_ROW;
  }
  status_show_count_anew(song_count);
  song_view_draw(view, mark);
  measure_fill = song_view_fill_before(view, song_count);
  song_view_place_mark(view, song_count);
  show_entry_note();
}

bool song_view_back_at_left_edge() {
  if (note_area_scroll <= note_area_begun || song_count <= 0) return false;
  SongView view = song_view();
  --song_count;
  song_changed = 1;  // as Left: the song saved ends one note earlier
  measure_fill = 0;  // as Left: the accounting starts afresh from the mark
  // The entry counted to the mark's column, unless it shows already.
  const int32_t scroll = song_view_mark_column(view, song_count);
  if (scroll < note_area_scroll) {
    show_view(view, scroll, first_col);
  } else {
    show_count_in_view();
  }
  return true;
}

bool song_view_ahead_at_right_edge() {
  SongView view = song_view();
  ++song_count;
  song_changed = 1;
  measure_fill = 0;
  const int32_t scroll = song_view_mark_column(view, song_count) - (mark_col - first_col);
  if (scroll > note_area_scroll) {
    show_view(view, scroll, mark_col);
  } else {
    show_count_in_view();
  }
  return true;
}

bool song_view_scroll_ahead() {
  SongView view = song_view();
  if (note_area_scroll + song_view_columns() >= view.layout.end) return false;
  show_view(view, note_area_scroll + 1, mark_col);
  return true;
}

void song_view_go_to_entry(int16_t index) {
  SongView view = song_view();
  song_count = std::clamp<int16_t>(index, 0, song_written_end());
  song_changed = 1;  // as Left and Right: the count is where the song saved ends
  const int32_t column = first_col + song_view_mark_column(view, song_count) - note_area_scroll;
  if (column < first_col || column > STAVE_LAST_STEP_COL) {
    stave_show_song(MarkShown::YES, ViewAt::AS_TYPED, MarkRowAt::KEEP);
    return;
  }
  show_count();
  measure_fill = song_view_fill_before(view, song_count);
  stave_move_mark(mark_row, static_cast<int16_t>(column));
  show_entry_note();
}

void song_view_begin_at_mark() {
  const int32_t column = song_view_mark_column(song_view(), song_count) - (mark_col - first_col);
  note_area_scroll = std::max<int32_t>(column, 0);
  note_area_begun = note_area_scroll;
}

void show_entry_note() {
  std::string text;
  if (song_count >= 0 && song_count < song_written_end()) {
    const uint16_t pitch = song_pitch[song_count];
    const uint16_t ticks = song_duration[song_count];
    if (!drawn_entry(pitch, ticks, FIRST_REST_ROW, entry_rows()).exact) {
      text = std::to_string(pitch) + "Hz " + std::to_string(ticks) + "t";
    }
  }
  // Blanked only when something stands there, so that a stave without such
  // entries writes nothing on the status row.
  if (text.empty() && stave_state.entry_note_shown == 0) return;
  status_entry_note(text);
  stave_state.entry_note_shown = text.empty() ? 0 : 1;
  con_goto(mark_row, mark_col);
}
