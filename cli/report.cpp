// SPDX-License-Identifier: MIT
#include "cli/report.hpp"

#include <cmath>
#include <cstdio>

#include "screen/geometry.hpp"
#include "sound/notation.hpp"
#include "sound/sound.hpp"
#include "sound/synth.hpp"
#include "state/notes.hpp"

namespace {

// The text is built in a 160-byte buffer, so anything longer is cut short to 159 characters rather
// than overflowing.
std::string format(const char* pattern, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

// Only a count of exactly 1 takes the singular, so 0 reads "0 notes".
std::string plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string note_name(uint16_t freq_hz) { return key_name(nearest_key(freq_hz).key); }

}  // namespace

// A rest is checked before audibility, so it never reads "silent"; cents are rounded to whole
// numbers and always signed, e.g. -2.4 cents gives "E4 -2 cents", while anything rounding to 0
// gives the bare key name.
std::string pitch_text(uint16_t freq_hz) {
  if (freq_hz == REST_PITCH) return "rest";
  if (!synth_audible(freq_hz)) return "silent";
  const NearestKey key = nearest_key(freq_hz);
  const long cents = std::lround(key.cents);
  return key_name(key.key) + (cents == 0 ? std::string() : format(" %+ld cents", cents));
}

// played must not exceed entries.size(), since the loop reads entries[0..played) directly.
std::vector<std::string> info_summary(const Notes& entries, size_t played) {
  size_t notes = 0, rests = 0;
  uint64_t ticks = 0;
  const Note* lowest = nullptr;
  const Note* highest = nullptr;
  for (size_t i = 0; i < played; ++i) {
    const Note& note = entries[i];
    ticks += note.ticks;
    if (note.freq_hz == REST_PITCH) {
      ++rests;
      continue;
    }
    ++notes;
    // An inaudible pitch still counts as a note and its ticks, but is kept out of the lowest and
    // highest; ties keep the first entry because the comparisons are strict.
    if (!synth_audible(note.freq_hz)) continue;
    if (lowest == nullptr || note.freq_hz < lowest->freq_hz) lowest = &note;
    if (highest == nullptr || note.freq_hz > highest->freq_hz) highest = &note;
  }
  std::vector<std::string> lines;
  lines.push_back(plural(notes, "note", "notes") + ", " + plural(rests, "rest", "rests") + ", " + ticks_text(ticks) +
                  " (" + plural(ticks, "tick", "ticks") + ")");
  // lowest and highest are set together, so checking one is enough.
  if (lowest != nullptr) {
    lines.push_back(format("lowest %s (%u Hz), highest %s (%u Hz)", note_name(lowest->freq_hz).c_str(), lowest->freq_hz,
                           note_name(highest->freq_hz).c_str(), highest->freq_hz));
  }
  // entries[played] is the first entry playback does not reach, and its pitch is named because it
  // is the one that stops it.
  if (played < entries.size()) {
    lines.push_back(format("playback stops at entry %zu (pitch %u); %s after it not played", played,
                           entries[played].freq_hz, plural(entries.size() - played, "entry", "entries").c_str()));
  }
  return lines;
}

namespace {

// The rows the editors' mark reaches: the top line's space above is row 2,
// the lowest row below the stave 17.
constexpr int16_t HIGHEST_ROW = STAVE_HIGHEST_MARK_ROW, LOWEST_ROW = STAVE_BOTTOM_ROW;
// Indexed by the value read_entry reports, in the same order from whole to 32nd.
const char* const VALUE_NAMES[NOTE_VALUE_COUNT] = {"whole", "half", "quarter", "eighth", "16th", "32nd"};

std::string on_the_stave(const Note& note, const PitchRows& rows, int16_t whole_ticks) {
  const EntryReading reading = read_entry(note.freq_hz, note.ticks, rows, whole_ticks);
  std::string text = std::string(reading.value.dotted ? "dotted " : "") + VALUE_NAMES[reading.value.value];
  if (reading.rest) text += " rest";
  if (!reading.exact) text += ", no key makes it";
  return text;
}

}  // namespace

std::vector<std::string> info_notes(const Notes& entries, const StaveSetup& setup) {
  // The ticks of a whole note are the beats in a whole note times the tempo table's entry,
  // narrowed to int16_t as read_entry takes it.
  const auto whole_ticks = static_cast<int16_t>(setup.beats_per_whole * tempo_table[setup.tempo]);
  std::vector<std::string> lines{format("on the stave: %s clef, %d beats a whole note, tempo %d (%u beats a minute%s)",
                                        setup.bass_clef ? "bass" : "treble", setup.beats_per_whole, setup.tempo,
                                        tempo_beats_per_minute(setup.tempo),
                                        setup.tempo_suggested ? ", as the lengths suggest" : ""),
                                 "index     Hz  note             ticks        ms  on the stave"};
  const PitchRows rows(setup.bass_clef, 1.0f, HIGHEST_ROW, LOWEST_ROW);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Note& note = entries[i];
    // Milliseconds are ticks times 10, e.g. 25 ticks shows 250 ms; the widening before multiplying
    // matches %llu.
    lines.push_back(format("%5zu  %5u  %-15s  %5u  %8llu  %s", i, note.freq_hz, pitch_text(note.freq_hz).c_str(), note.ticks,
                           static_cast<unsigned long long>(note.ticks) * 10, on_the_stave(note, rows, whole_ticks).c_str()));
  }
  return lines;
}

std::string file_tempo_text(double quarters_per_minute) {
  // Whole numbers as such, others to a tenth ("62.5").
  const double tenths = std::round(quarters_per_minute * 10.0);
  const std::string figure = std::fmod(tenths, 10.0) == 0 ? format("%.0f", tenths / 10.0) : format("%.1f", tenths / 10.0);
  const int16_t nearest = tempo_nearest(quarters_per_minute);
  return format("%s quarter notes a minute at the first note, nearest tempo %d (%u beats a minute at 4 beats a whole note)",
                figure.c_str(), nearest, tempo_beats_per_minute(nearest));
}

std::string status_text(uint64_t elapsed_ticks, uint64_t total_ticks, size_t index, size_t count, const Note& note) {
  std::string pitch = note.freq_hz == REST_PITCH ? "rest"
                      : synth_audible(note.freq_hz) ? format("%s %u Hz", note_name(note.freq_hz).c_str(), note.freq_hz)
                                                    : format("silent %u Hz", note.freq_hz);
  // The index is printed as the caller passes it, with no shift from zero-based counting.
  return ticks_text(elapsed_ticks) + " / " + ticks_text(total_ticks) + "  note " + std::to_string(index) + " of " +
         std::to_string(count) + "  " + pitch;
}
