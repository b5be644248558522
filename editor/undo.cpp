// SPDX-License-Identifier: MIT
#include "editor/undo.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "console/console.hpp"
#include "state/state.hpp"

namespace {

// A factor's bits and back, as std::bit_cast does: the web page's C++
// library has no std::bit_cast yet.
uint32_t bits_of(float value) {
  static_assert(sizeof(uint32_t) == sizeof(float));
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
float float_of(uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Every variable of the song and editor state but the song's entries, as
// plain values that compare exactly (the factors by their bits).
struct EditorVars {
  int16_t song_count = 0;
  int16_t song_changed = 0;
  SongFileState song_file;  // Ctrl+O undone gives the song back its own file
  SelectionState selection;
  StaveState stave;
  BlockState block;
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

Snapshot take_snapshot() {
  Snapshot s;
  size_t used = static_cast<size_t>(song_capacity());
  while (used > 0 && song_pitch[used - 1] == 0 && song_duration[used - 1] == 0) --used;
  s.entries.reserve(used);
  for (size_t i = 0; i < used; ++i) s.entries.push_back(Entry{song_pitch[i], song_duration[i]});
  s.vars = EditorVars{song_count,  song_changed, song_file, selection, stave_state, block_state,
                      bits_of(octave_factor), bits_of(speed_factor)};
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
  song_count = s.vars.song_count;
  song_changed = s.vars.song_changed;
  song_file = s.vars.song_file;
  selection = s.vars.selection;
  stave_state = s.vars.stave;
  block_state = s.vars.block;
  octave_factor = float_of(s.vars.octave_factor_bits);
  speed_factor = float_of(s.vars.speed_factor_bits);
  con_screen() = s.screen;
}

// Whether a key changed anything a step would give back. The status row is
// left out, with the note that a refusal stands there: a refused answer only
// says so, and leaves no step.
bool changed_since(const Snapshot& before, const Snapshot& now) {
  EditorVars vars = now.vars;
  vars.block.refusal_shown = before.vars.block.refusal_shown;
  if (before.entries != now.entries || before.vars != vars) return true;
  return !std::equal(before.screen.cells.begin() + 1, before.screen.cells.end(), now.screen.cells.begin() + 1);
}

struct History {
  std::deque<Snapshot> undo;  // oldest first
  std::deque<Snapshot> redo;  // the next step to redo last
  std::optional<Snapshot> pending;  // taken before the key being carried out
  std::optional<Snapshot> discarded;  // the song Esc discarded, until Ctrl+Z takes it back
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

void undo_keep_discarded() {
  Snapshot song = take_snapshot();
  if (!song.entries.empty()) history.discarded = std::move(song);
}

bool undo_discarded_held() { return history.discarded.has_value(); }

void undo_discarded_forget() { history.discarded.reset(); }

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

namespace {

// The state now kept on `to`, and the newest state of `from` brought back.
bool step_across(std::deque<Snapshot>& from, std::deque<Snapshot>& to) {
  if (from.empty()) return false;
  push(to, take_snapshot());
  restore_snapshot(pop(from));
  keep_within_room();
  return true;
}

}  // namespace

bool undo_last_step() {
  // Past the first step of this run lies the song Esc discarded.
  if (history.undo.empty() && history.discarded) {
    push(history.undo, std::move(*history.discarded));
    history.discarded.reset();
  }
  return step_across(history.undo, history.redo);
}

bool redo_next_step() { return step_across(history.redo, history.undo); }

size_t undo_steps_held() { return history.undo.size(); }
size_t redo_steps_held() { return history.redo.size(); }
size_t undo_history_bytes() { return history.bytes; }
