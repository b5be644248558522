// SPDX-License-Identifier: MIT
// Note entry: the selection becomes one entry of the song, drawn on the
// stave and sounded at once. The test note shares the pitch rule.
#include <cstdint>

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "editor/editor.hpp"
#include "editor/song_view.hpp"
#include "sound/sound.hpp"
#include "state/song.hpp"
#include "screen/glyphs.hpp"
#include "screen/indicator.hpp"
#include "screen/stave.hpp"
#include "screen/status_row.hpp"

namespace {

// The accidental written before the entry, or 0 for none. One the key
// signature already gives is not written; a natural always is. A sharp
// against a key flat (or a flat against a key sharp) leaves both flags set
// and the note sounds natural, so it is marked as a natural.
uint8_t accidental_glyph(int16_t row) {
  const GlyphSet& glyphs = stave_glyphs();
  bool sharp = sel_sharp != 0 && key_sharp[row] == 0;
  bool flat = sel_flat != 0 && key_flat[row] == 0;
  if (sel_natural != 0) return glyphs.acc_natural;
  if (!sharp && !flat) return 0;
  if (sel_sharp != 0 && sel_flat != 0) return glyphs.acc_natural;
  return sharp ? glyphs.acc_sharp : glyphs.acc_flat;
}

// The count past the entry just written; at the last index it stays.
void count_the_entry() {
  if (song_room_left() > 0) song_count = static_cast<int16_t>(song_count + 1);
}

void clear_one_shot_flags() { sel_rest = sel_flat = sel_natural = sel_sharp = sel_dotted = 0; }

}  // namespace

void apply_key_signature() {
  if (sel_natural != 0) return;  // a natural overrides the key signature
  if (key_flat[mark_row] != 0) sel_flat = 1;
  if (key_sharp[mark_row] != 0) sel_sharp = 1;
}

namespace {

// What `+` enters at row: the rest of the selected value, or the row's note
// with its accidentals and the key signature, the dot lengthening either.
// A rest takes its glyph as the glyph of the next entry, and the value line
// of the indicator no longer describes what was entered.
struct SelectedEntry {
  uint16_t pitch_hz;
  uint16_t duration_ticks;
};
SelectedEntry take_selection(int16_t row) {
  SelectedEntry entry{};
  const int rest_glyph = sel_rest != 0 ? selected_rest_glyph() : -1;
  if (rest_glyph >= 0) {
    entry.pitch_hz = REST_PITCH;
    note_glyph = static_cast<int16_t>(rest_glyph);
    indicator_blank_value();
  } else {
    apply_key_signature();
    entry.pitch_hz = note_frequency(row, sel_sharp, sel_flat);
  }
  entry.duration_ticks = static_cast<uint16_t>(note_ticks + (note_ticks / 2) * sel_dotted);
  return entry;
}

}  // namespace

void note_enter(int16_t row) {
  const SelectedEntry entry = take_selection(row);
  song_pitch[song_count] = entry.pitch_hz;
  song_duration[song_count] = entry.duration_ticks;
  song_changed = 1;

  status_show_count(song_count);

  stave_draw_entry(StaveEntryGlyphs{row, accidental_glyph(row), static_cast<uint8_t>(note_glyph), static_cast<uint8_t>(upper_glyph)});

  try {
    play_tone(song_pitch[song_count], song_duration[song_count]);
  } catch (const ProgramExit&) {
    // Ended from outside while the entry sounds: it stands on the stave
    // already, so the song kept for recovery holds it too.
    count_the_entry();
    throw;
  }

  measure_fill = static_cast<int16_t>(measure_fill + song_duration[song_count]);

  indicator_blank_after_entry();
  clear_one_shot_flags();

  count_the_entry();
}

bool note_insert(int16_t row) {
  // The entries from the count on, and the empty entry that ends them, move
  // up one place: the last index must stay free for that.
  const int16_t end = song_written_end();
  if (end >= song_room()) return false;
  const SelectedEntry entry = take_selection(row);
  for (int16_t i = end; i >= song_count; --i) {
    song_pitch[i + 1] = song_pitch[i];
    song_duration[i + 1] = song_duration[i];
  }
  song_pitch[song_count] = entry.pitch_hz;
  song_duration[song_count] = entry.duration_ticks;
  song_changed = 1;
  // Counted before it sounds, so that a song ended meanwhile keeps it.
  count_the_entry();
  play_tone(entry.pitch_hz, entry.duration_ticks);
  indicator_blank_after_entry();
  clear_one_shot_flags();
  return true;
}

bool note_delete() {
  const int16_t end = song_written_end();
  if (song_count >= end) return false;  // no entry under the mark
  for (int16_t i = song_count; i < end; ++i) {
    song_pitch[i] = song_pitch[i + 1];
    song_duration[i] = song_duration[i + 1];
  }
  song_pitch[end] = 0;
  song_duration[end] = 0;
  song_changed = 1;
  return true;
}

void note_hear() {
  apply_key_signature();
  play_tone(note_frequency(mark_row, sel_sharp, sel_flat), static_cast<uint16_t>(whole_ticks / 8));
  clear_one_shot_flags();
  indicator_blank_after_test_note();
}
