// SPDX-License-Identifier: MIT
#pragma once
// A song as the other formats see it: the notes it sounds (Notes, of
// state/notes.hpp), each a frequency and a length in ticks of 10 ms. Readers
// and writers of other formats work on such lists alone, so each is a pure
// function of its input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/notes.hpp"

// What a reader of another format made of its input.
struct ReadNotes {
  Notes notes;
  // How many of the notes, from the first, playback sounds: all of them but
  // in a song file, where playback stops before an entry that does not play.
  size_t played = 0;
  bool cut = false;    // the input held more notes than were asked for at most
  // When cut: the entries the whole input holds, kept or not; 0 where the
  // reader stopped at the first entry too many and did not count them.
  size_t in_input = 0;
  std::string error;   // why the input could not be read; empty when it was
  std::string source;  // what was read, for the user (the MIDI track and channel)
  std::string others;  // what else could have been read, for the user (the MIDI file's other lines)
  // The input's tempo where its first note starts, in quarter notes a minute;
  // 0 where the input keeps no tempo (a song file, a MIDI file timed in frames).
  double quarters_per_minute = 0;
};

// Builds the notes of a reader from sounds and silences placed on a time
// line of ticks: each note runs from where the last one ended, so that times
// rounded to whole ticks never drift. A length of no ticks is dropped, one
// beyond 65535 ticks becomes several notes of the same pitch.
class NotesBuilder {
 public:
  explicit NotesBuilder(size_t max_notes) : max_notes_(max_notes) {}
  // The sound (or REST_PITCH) from the end of the last one to end_tick.
  void add(uint16_t freq_hz, uint64_t end_tick);
  // A note (or REST_PITCH) of no ticks where the last one ended, as the
  // editor's re-timing can leave one.
  void add_silent(uint16_t freq_hz);
  // True once more notes have come than are kept.
  bool full() const { return cut_; }
  // Once full, goes on counting the entries that would have been made, so
  // that the reader can tell how many its whole input holds; until the
  // reader stops before the input's end (stop_counting).
  void count_past_full() { counting_ = true; }
  void stop_counting() { counting_ = false; }
  // Whether the reader has a use for more of its input.
  bool wants_more() const { return !cut_ || counting_; }
  uint64_t end_tick() const { return end_tick_; }
  ReadNotes finish(std::string source);

 private:
  Notes notes_;
  size_t max_notes_;
  uint64_t end_tick_ = 0;
  bool cut_ = false;
  bool counting_ = false;
  size_t counted_ = 0;  // entries made and, once full, those counted past
};

// Ticks of all the notes together.
uint64_t notes_total_ticks(const Notes& notes);

// The nearest key of the equal-tempered scale (A above middle C, 440 Hz, is
// key 69, middle C key 60) and how far freq_hz lies from it in cents.
struct NearestKey {
  int key = 0;
  double cents = 0.0;  // -50 to +50
};
NearestKey nearest_key(double freq_hz);
// The frequency of a key, with a fraction of a semitone.
double key_frequency(double key);
// The frequency a song keeps for a key: rounded to whole hertz, then kept as
// song_pitch_of (state/notes.hpp) keeps it.
uint16_t key_song_frequency(double key);
// "C4", "F#5", "A0": the key's name with its octave, middle C being C4.
std::string key_name(int key);

// "1:05.30": ticks as minutes, seconds and hundredths.
std::string ticks_text(uint64_t ticks);
