// SPDX-License-Identifier: MIT
#pragma once
// Note entry read backwards: where a stored entry stands on the stave and
// which note value it is, so that a song can be drawn from its entries as the
// keys would have drawn it. The pitch and tempo rules stay in sound.cpp; these
// search them, so a change there changes both ways at once.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The frequency of stave row 1-17 with its accidentals under a clef and an
// octave factor: what note_frequency gives for the editor's own clef and
// factor.
uint16_t pitch_of(int16_t row, int16_t sharp, int16_t flat, bool bass_clef, float octave_factor);

// The accidental note entry draws before a note when no key signature acts:
// the sharp or the flat that was selected.
enum class Accidental : uint8_t { NONE, SHARP, FLAT };

// A pitch placed on the stave.
struct StavePlace {
  int16_t row = 0;
  Accidental accidental = Accidental::NONE;
  // False when no row and accidental give this pitch: row and accidental are
  // then the nearest, measured in pitch (a ratio, as the ear hears it).
  bool exact = true;
  friend bool operator==(const StavePlace&, const StavePlace&) = default;
};

// The pitches of every row a note can be entered on, under one clef and
// octave factor, looked up backwards.
class PitchRows {
 public:
  // Rows highest_row (higher on the screen, a smaller number) to lowest_row.
  PitchRows(bool bass_clef, float octave_factor, int16_t highest_row, int16_t lowest_row);
  // Where an entry of pitch_hz stands. Of the places that give the pitch
  // exactly, a plain row comes first, then a row sharpened (the custom for a
  // black key), then a row flattened; a pitch of 0 (an empty entry) is never
  // exact. REST_PITCH is not a note: callers draw a rest instead.
  StavePlace place(uint16_t pitch_hz) const;

 private:
  struct Candidate {
    StavePlace place;
    uint16_t pitch_hz;
  };
  std::vector<Candidate> candidates_;  // in the order of preference above
};

// A length read as a note value: 0 whole, 1 half, 2 quarter, 3 eighth,
// 4 16th, 5 32nd (whole_ticks divided by 2 to that power, as the value keys
// divide it), dotted or not.
inline constexpr int NOTE_VALUE_COUNT = 6;
struct ValueFit {
  int value = 0;
  bool dotted = false;
  // False when no value, dotted or not, lasts exactly these ticks: value and
  // dot are then the nearest, measured as a ratio.
  bool exact = true;
  friend bool operator==(const ValueFit&, const ValueFit&) = default;
};

// The ticks note entry stores for a value, dotted or not, at whole_ticks.
uint16_t value_ticks(int value, bool dotted, int16_t whole_ticks);
// The value an entry of duration_ticks was entered as. Of the values that
// fit exactly, an undotted one comes first, then the longer one. Values of
// no ticks (a 32nd of a short whole note) fit only a length of 0.
// rests_only: only the values that have a rest (none for the 32nd).
ValueFit duration_value(uint16_t duration_ticks, int16_t whole_ticks, bool rests_only = false);

// The tempo 0-9 whose note values, at beats_per_whole beats per whole note,
// fit the most of these durations exactly; none when no duration fits at any
// tempo. Ties go to the tempo whose fits need fewer dots, then to the one
// that reads them as longer values (fewer flags), then to the one nearest
// tempo 5 (what the tempo question falls back on), then to the slower.
std::optional<int16_t> suggest_tempo(std::span<const uint16_t> durations_ticks, int16_t beats_per_whole);
