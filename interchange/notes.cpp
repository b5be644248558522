// SPDX-License-Identifier: MIT
#include "interchange/notes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace {

// Key 69 at 440 Hz anchors the equal-tempered scale that nearest_key and key_frequency share.
constexpr int A4_KEY = 69;
constexpr double A4_HZ = 440.0;
const char* const KEY_NAMES[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

}  // namespace

// Each sound is split into notes of at most 65535 ticks running from the last end, so 70000 ticks
// from 0 become 65535 and 4465. Once max_notes_ notes are kept, cut_ is set and the rest is only
// counted.
void NotesBuilder::add(uint16_t freq_hz, uint64_t end_tick) {
  while (!cut_ && end_tick > end_tick_) {
    const uint64_t ticks = std::min<uint64_t>(end_tick - end_tick_, UINT16_MAX);
    if (notes_.size() == max_notes_) {
      cut_ = true;
      break;
    }
    notes_.push_back(Note{freq_hz, static_cast<uint16_t>(ticks)});
    ++counted_;
    end_tick_ += ticks;
  }
  if (cut_ && end_tick > end_tick_) {
    // Past the notes kept: counted as the entries they would have been.
    counted_ += static_cast<size_t>((end_tick - end_tick_ + UINT16_MAX - 1) / UINT16_MAX);
    end_tick_ = end_tick;
  }
}

void NotesBuilder::add_silent(uint16_t freq_hz) {
  // A note of no ticks also meets the cap, and is counted even when it is not kept.
  if (!cut_ && notes_.size() == max_notes_) cut_ = true;
  ++counted_;
  if (!cut_) notes_.push_back(Note{freq_hz, 0});
}

ReadNotes NotesBuilder::finish(std::string source) {
  ReadNotes read;
  read.notes = std::move(notes_);
  read.cut = cut_;
  // The count is told only when the reader kept counting past the cut; otherwise 0.
  read.in_input = cut_ && counting_ ? counted_ : 0;
  read.source = std::move(source);
  return read;
}

uint64_t notes_total_ticks(const Notes& notes) {
  uint64_t total = 0;
  for (const Note& note : notes) total += note.ticks;
  return total;
}

NearestKey nearest_key(double freq_hz) {
  const double exact = A4_KEY + 12.0 * std::log2(freq_hz / A4_HZ);
  const double key = std::round(exact);
  return NearestKey{static_cast<int>(key), 100.0 * (exact - key)};
}

double key_frequency(double key) { return A4_HZ * std::exp2((key - A4_KEY) / 12.0); }

uint16_t key_song_frequency(double key) { return song_pitch_of(std::round(key_frequency(key))); }

std::string key_name(int key) {
  // Floor division keeps negative keys right: key -1 gives octave -2 and pitch class 11, "B-2";
  // key 60 gives "C4".
  const int octave = (key >= 0 ? key / 12 : (key - 11) / 12) - 1;
  const int pitch_class = ((key % 12) + 12) % 12;
  return KEY_NAMES[pitch_class] + std::to_string(octave);
}

std::string ticks_text(uint64_t ticks) {
  char text[48];
  // Ticks are 10 ms, so 6000 make a minute: 6530 prints as "1:05.30".
  std::snprintf(text, sizeof text, "%llu:%02llu.%02llu", static_cast<unsigned long long>(ticks / 6000),
                static_cast<unsigned long long>(ticks / 100 % 60), static_cast<unsigned long long>(ticks % 100));
  return text;
}
