// SPDX-License-Identifier: MIT
#include "tests/support/interchange_check.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "interchange/abc.hpp"
#include "interchange/midi.hpp"
#include "interchange/play_string.hpp"
#include "sound/sound.hpp"
#include "sound/synth.hpp"
#include "state/state.hpp"

namespace {

constexpr size_t SONG_NOTES = SONG_CAPACITY_MAX - 1;
// Notes written back and read again: enough to meet every kind of note, few
// enough to keep a fuzzing run fast.
constexpr size_t ROUND_TRIP_NOTES = 300;

std::string at(const char* what, size_t note) { return std::string(what) + " at note " + std::to_string(note); }

// Notes a song holds: a length (none only where the format keeps entries of
// no ticks, as MIDI does the editor's), and a pitch that neither ends the
// file (0xFFFF) nor playback (0 and the end mark).
std::string check_notes(const ReadNotes& read, bool silent_kept = false) {
  if (!read.error.empty()) return read.notes.empty() ? "" : "notes beside an error";
  if (read.notes.size() > SONG_NOTES) return "more notes than a song holds";
  for (size_t i = 0; i < read.notes.size(); ++i) {
    const Note& note = read.notes[i];
    if (note.ticks == 0 && !silent_kept) return at("a note of no ticks", i);
    if (note.freq_hz == 0 || note.freq_hz == 0xFFFF || note.freq_hz == SONG_END_MARK) return at("a pitch that ends the song", i);
  }
  return "";
}

Notes first_notes(const Notes& notes) { return Notes(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(std::min(notes.size(), ROUND_TRIP_NOTES))); }

}  // namespace

InterchangeCheck check_midi_read(std::span<const uint8_t> bytes) {
  MidiReadOptions options;
  options.max_notes = SONG_NOTES;
  const ReadNotes read = midi_read(bytes, options);
  InterchangeCheck check{check_notes(read, true), read.error.empty()};
  if (!check.failure.empty() || !check.read) return check;
  // Written as MIDI and read again, a note comes back as it is where a key
  // reaches it, and as a rest of its length where none does.
  const Notes notes = first_notes(read.notes);
  const ReadNotes again = midi_read(midi_write(notes, {}).bytes, options);
  if (!again.error.empty()) {
    check.failure = "written back, not read: " + again.error;
    return check;
  }
  for (size_t i = 0; i < notes.size(); ++i) {
    if (i >= again.notes.size()) return {at("lost when written back", i), true};
    const bool keyed = synth_audible(notes[i].freq_hz) && nearest_key(notes[i].freq_hz).key < 128;
    const Note expected = keyed ? notes[i] : Note{REST_PITCH, notes[i].ticks};
    if (again.notes[i] != expected) return {at("changed when written back", i), true};
  }
  if (again.notes.size() != notes.size()) check.failure = "notes added when written back";
  return check;
}

InterchangeCheck check_play_read(std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  PlayReadOptions options;
  options.max_notes = SONG_NOTES;
  const ReadNotes read = play_string_read(text, options);
  InterchangeCheck check{check_notes(read), read.error.empty()};
  if (!check.failure.empty() || !check.read) return check;
  // Written as a string and read again: the same pitches, and unless the
  // writer said it could not, each length and the running total within a tick.
  const Notes notes = first_notes(read.notes);
  const PlayWritten written = play_string_write(notes);
  const ReadNotes again = play_string_read(written.text, options);
  if (!again.error.empty()) return {"written back, not read: " + again.error, true};
  if (again.notes.size() != notes.size()) return {"a different number of notes when written back", true};
  if (written.unwritable != 0) return {"a note read from a string cannot be written to one", true};
  int64_t end = 0, end_again = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    if (again.notes[i].freq_hz != notes[i].freq_hz) return {at("a different pitch when written back", i), true};
    end += notes[i].ticks;
    end_again += again.notes[i].ticks;
    if (written.untimed == 0 && (std::abs(again.notes[i].ticks - notes[i].ticks) > 1 || std::abs(end - end_again) > 1)) {
      return {at("a length more than a tick off when written back", i), true};
    }
  }
  return check;
}

InterchangeCheck check_abc_read(std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  AbcReadOptions options;
  options.max_notes = SONG_NOTES;
  const ReadNotes read = abc_read(text, options);
  InterchangeCheck check{check_notes(read), read.error.empty()};
  if (!check.failure.empty() || !check.read) return check;
  // Written as a tune and read again: every note a key reaches comes back
  // as that key, the others as rests, rests in a row as one, and each on its
  // very tick unless the writer said it could not time a note.
  const Notes notes = first_notes(read.notes);
  const AbcWritten written = abc_write(notes, {});
  if (written.size.too_long) return check;  // the writer refuses such a score, and says so
  const ReadNotes again = abc_read(written.text, options);
  if (!again.error.empty()) return {"written back, not read: " + again.error, true};
  const auto joined = [](const Notes& list) {
    std::vector<std::pair<uint16_t, uint64_t>> out;
    for (const Note& n : list) {
      if (n.ticks == 0) continue;
      uint16_t pitch = REST_PITCH;
      if (n.freq_hz != REST_PITCH && synth_audible(n.freq_hz)) {
        const int key = nearest_key(n.freq_hz).key;
        if (key >= 0 && key <= 127) pitch = key_song_frequency(key);
      }
      if (!out.empty() && pitch == REST_PITCH && out.back().first == REST_PITCH) {
        out.back().second += n.ticks;
      } else {
        out.emplace_back(pitch, n.ticks);
      }
    }
    return out;
  };
  const auto expected = joined(notes), back = joined(again.notes);
  // Notes so long that the tune written spells them in more tied notes and
  // bar lines than the reader plays come back as far as it says it played:
  // the last one read may end early.
  const bool played_cut = again.source.find(", cut where") != std::string::npos;
  if (played_cut ? back.size() > expected.size() : back.size() != expected.size()) {
    return {"a different number of notes when written back", true};
  }
  for (size_t i = 0; i < back.size(); ++i) {
    if (back[i].first != expected[i].first) return {at("a different pitch when written back", i), true};
    const bool last_cut = played_cut && i + 1 == back.size();
    if (written.counts.untimed == 0 && (last_cut ? back[i].second > expected[i].second : back[i].second != expected[i].second)) {
      return {at("a different length when written back", i), true};
    }
  }
  return check;
}
