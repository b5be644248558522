#include "editor/undo.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "console/console.hpp"
#include "state/state.hpp"

namespace {

// Every variable of the song and editor state but the song arrays, as plain
// values that compare exactly (the factors by their bits).
struct EditorVars {
  int16_t song_count = 0;
  int16_t song_changed = 0;
  int16_t note_ticks = 0;
  std::array<int16_t, 5> sel_value{};  // whole, half, quarter, eighth, 16th
  int16_t sel_rest = 0, sel_dotted = 0, sel_sharp = 0, sel_natural = 0, sel_flat = 0;
  int16_t note_glyph = 0, upper_glyph = 0;
  std::array<int16_t, 25> key_sharp{}, key_flat{};
  int16_t bass_clef = 0, tempo = 0, whole_ticks = 0, measure_ticks = 0, measure_fill = 0;
  int16_t cursor_row = 0, cursor_col = 0, first_col = 0;
  uint8_t under_cursor = 0;
  int16_t block_start = 0, block_end = 0, block_length = 0, block_defined = 0, insert_after = 0;
  uint32_t octave_factor_bits = 0, speed_factor_bits = 0;
  friend bool operator==(const EditorVars&, const EditorVars&) = default;
};

struct Entry {
  uint16_t pitch;
  uint16_t duration;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// The state before one key, or after it for a step that can be redone.
struct Snapshot {
  std::vector<Entry> entries;  // up to the last entry that is not empty; the rest are 0
  EditorVars vars;
  Screen screen;

  size_t bytes() const { return sizeof(Snapshot) + entries.capacity() * sizeof(Entry); }
};

int16_t* const sel_value_flags[5] = {&sel_whole, &sel_half, &sel_quarter, &sel_eighth, &sel_sixteenth};

Snapshot take_snapshot() {
  Snapshot s;
  size_t used = static_cast<size_t>(song_capacity());
  while (used > 0 && song_pitch[used - 1] == 0 && song_duration[used - 1] == 0) --used;
  s.entries.reserve(used);
  for (size_t i = 0; i < used; ++i) s.entries.push_back(Entry{song_pitch[i], song_duration[i]});

  EditorVars& v = s.vars;
  v.song_count = song_count;
  v.song_changed = song_changed;
  v.note_ticks = note_ticks;
  for (size_t i = 0; i < v.sel_value.size(); ++i) v.sel_value[i] = *sel_value_flags[i];
  v.sel_rest = sel_rest;
  v.sel_dotted = sel_dotted;
  v.sel_sharp = sel_sharp;
  v.sel_natural = sel_natural;
  v.sel_flat = sel_flat;
  v.note_glyph = note_glyph;
  v.upper_glyph = upper_glyph;
  std::copy(std::begin(key_sharp), std::end(key_sharp), v.key_sharp.begin());
  std::copy(std::begin(key_flat), std::end(key_flat), v.key_flat.begin());
  v.bass_clef = bass_clef;
  v.tempo = tempo;
  v.whole_ticks = whole_ticks;
  v.measure_ticks = measure_ticks;
  v.measure_fill = measure_fill;
  v.cursor_row = cursor_row;
  v.cursor_col = cursor_col;
  v.first_col = first_col;
  v.under_cursor = under_cursor;
  v.block_start = block_start;
  v.block_end = block_end;
  v.block_length = block_length;
  v.block_defined = block_defined;
  v.insert_after = insert_after;
  v.octave_factor_bits = std::bit_cast<uint32_t>(octave_factor);
  v.speed_factor_bits = std::bit_cast<uint32_t>(speed_factor);

  s.screen = con_screen();
  return s;
}

void restore_snapshot(const Snapshot& s) {
  const size_t capacity = static_cast<size_t>(song_capacity());
  for (size_t i = 0; i < capacity; ++i) {
    const Entry e = i < s.entries.size() ? s.entries[i] : Entry{0, 0};
    song_pitch[i] = e.pitch;
    song_duration[i] = e.duration;
  }

  const EditorVars& v = s.vars;
  song_count = v.song_count;
  song_changed = v.song_changed;
  note_ticks = v.note_ticks;
  for (size_t i = 0; i < v.sel_value.size(); ++i) *sel_value_flags[i] = v.sel_value[i];
  sel_rest = v.sel_rest;
  sel_dotted = v.sel_dotted;
  sel_sharp = v.sel_sharp;
  sel_natural = v.sel_natural;
  sel_flat = v.sel_flat;
  note_glyph = v.note_glyph;
  upper_glyph = v.upper_glyph;
  std::copy(v.key_sharp.begin(), v.key_sharp.end(), std::begin(key_sharp));
  std::copy(v.key_flat.begin(), v.key_flat.end(), std::begin(key_flat));
  bass_clef = v.bass_clef;
  tempo = v.tempo;
  whole_ticks = v.whole_ticks;
  measure_ticks = v.measure_ticks;
  measure_fill = v.measure_fill;
  cursor_row = v.cursor_row;
  cursor_col = v.cursor_col;
  first_col = v.first_col;
  under_cursor = v.under_cursor;
  block_start = v.block_start;
  block_end = v.block_end;
  block_length = v.block_length;
  block_defined = v.block_defined;
  insert_after = v.insert_after;
  octave_factor = std::bit_cast<float>(v.octave_factor_bits);
  speed_factor = std::bit_cast<float>(v.speed_factor_bits);

  con_screen() = s.screen;
}

// Whether a key changed anything a step would give back. The status row is
// left out: a refused answer only says so there, and leaves no step.
bool changed_since(const Snapshot& before, const Snapshot& now) {
  if (before.entries != now.entries || before.vars != now.vars) return true;
  return !std::equal(before.screen.cells.begin() + 1, before.screen.cells.end(), now.screen.cells.begin() + 1);
}

struct History {
  std::deque<Snapshot> undo;  // oldest first
  std::deque<Snapshot> redo;  // the next step to redo last
  std::optional<Snapshot> pending;  // taken before the key being carried out
  size_t bytes = 0;               // of the snapshots in undo and redo
};

History history;

void push(std::deque<Snapshot>& steps, Snapshot s) {
  history.bytes += s.bytes();
  steps.push_back(std::move(s));
}

Snapshot pop(std::deque<Snapshot>& steps) {
  Snapshot s = std::move(steps.back());
  steps.pop_back();
  history.bytes -= s.bytes();
  return s;
}

void drop_redo() {
  while (!history.redo.empty()) pop(history.redo);
}

// The oldest steps go first when the history outgrows its room: the oldest
// undo, then the redo step farthest away. The newest step always stays.
void keep_within_room() {
  while (history.bytes > UNDO_HISTORY_BYTES_MAX && history.undo.size() + history.redo.size() > 1) {
    std::deque<Snapshot>& steps = history.undo.empty() ? history.redo : history.undo;
    history.bytes -= steps.front().bytes();
    steps.pop_front();
  }
}

}  // namespace

void undo_history_clear() {
  history.undo.clear();
  history.redo.clear();
  history.pending.reset();
  history.bytes = 0;
}

void undo_step_begin() { history.pending = take_snapshot(); }

void undo_step_end() {
  if (!history.pending) return;
  Snapshot before = std::move(*history.pending);
  history.pending.reset();
  if (!changed_since(before, take_snapshot())) return;
  drop_redo();
  push(history.undo, std::move(before));
  keep_within_room();
}

bool undo_last_step() {
  if (history.undo.empty()) return false;
  push(history.redo, take_snapshot());
  restore_snapshot(pop(history.undo));
  keep_within_room();
  return true;
}

bool redo_next_step() {
  if (history.redo.empty()) return false;
  push(history.undo, take_snapshot());
  restore_snapshot(pop(history.redo));
  keep_within_room();
  return true;
}

size_t undo_steps_held() { return history.undo.size(); }
size_t redo_steps_held() { return history.redo.size(); }
size_t undo_history_bytes() { return history.bytes; }
