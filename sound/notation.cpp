// SPDX-License-Identifier: MIT
#include "sound/notation.hpp"

#include <cmath>
#include <cstdlib>

#include "sound/sound.hpp"

namespace {

// How far apart two lengths or pitches lie as the ear measures them: the
// size of their ratio. One is added to each so that 0 has a distance too.
double ratio_distance(double a, double b) { return std::fabs(std::log((a + 1.0) / (b + 1.0))); }

}  // namespace

PitchRows::PitchRows(bool bass_clef, float octave_factor, int16_t highest_row, int16_t lowest_row) {
  // Preference order: every plain row, then every row sharpened, then
  // flattened. Within one kind the lower row comes first, so that where a
  // small octave factor makes rows sound alike the lowest is chosen.
  const Accidental kinds[] = {Accidental::NONE, Accidental::SHARP, Accidental::FLAT};
  for (Accidental kind : kinds) {
    for (int16_t row = lowest_row; row >= highest_row; --row) {
      const int16_t sharp = kind == Accidental::SHARP ? 1 : 0;
      const int16_t flat = kind == Accidental::FLAT ? 1 : 0;
      candidates_.push_back(Candidate{StavePlace{row, kind, true}, pitch_of(row, sharp, flat, bass_clef, octave_factor)});
    }
  }
}

StavePlace PitchRows::place(uint16_t pitch_hz) const {
  if (pitch_hz != 0) {
    for (const Candidate& c : candidates_) {
      if (c.pitch_hz == pitch_hz) return c.place;
    }
  }
  const Candidate* nearest = nullptr;
  double best = 0.0;
  for (const Candidate& c : candidates_) {
    const double distance = ratio_distance(pitch_hz, c.pitch_hz);
    if (nearest == nullptr || distance < best) {
      nearest = &c;
      best = distance;
    }
  }
  StavePlace place = nearest != nullptr ? nearest->place : StavePlace{};
  place.exact = false;
  return place;
}

uint16_t value_ticks(int value, bool dotted, int16_t whole_ticks) {
  // The value keys divide whole_ticks, and entry adds half again for the
  // dot, each division dropping its remainder.
  const int ticks = whole_ticks / (1 << value);
  return static_cast<uint16_t>(ticks + (dotted ? ticks / 2 : 0));
}

ValueFit duration_value(uint16_t duration_ticks, int16_t whole_ticks, bool rests_only) {
  const int values = rests_only ? NOTE_VALUE_COUNT - 1 : NOTE_VALUE_COUNT;
  for (bool dotted : {false, true}) {
    for (int value = 0; value < values; ++value) {
      if (value_ticks(value, dotted, whole_ticks) == duration_ticks) return ValueFit{value, dotted, true};
    }
  }
  ValueFit nearest{0, false, false};
  double best = -1.0;
  for (bool dotted : {false, true}) {
    for (int value = 0; value < values; ++value) {
      const double distance = ratio_distance(duration_ticks, value_ticks(value, dotted, whole_ticks));
      if (best < 0.0 || distance < best) {
        best = distance;
        nearest = ValueFit{value, dotted, false};
      }
    }
  }
  return nearest;
}

std::optional<int16_t> suggest_tempo(std::span<const uint16_t> durations_ticks, int16_t beats_per_whole) {
  constexpr int16_t FALLBACK_TEMPO = 5;
  // How well a tempo's values fit, compared in this order: more fits, fewer
  // dots, fewer flags (values longer in all: tempos 4 and 8, or 2 and 7,
  // make the same lengths of values one apart), nearer the fallback.
  struct Score {
    size_t fits = 0;
    size_t dotted = 0;
    size_t value_sum = 0;
    int from_fallback = 0;
    bool operator<(const Score& o) const {  // worse than o
      if (fits != o.fits) return fits < o.fits;
      if (dotted != o.dotted) return dotted > o.dotted;
      if (value_sum != o.value_sum) return value_sum > o.value_sum;
      return from_fallback > o.from_fallback;
    }
  };
  std::optional<int16_t> best;
  Score best_score;
  for (int16_t tempo = 0; tempo < 10; ++tempo) {
    const auto whole = static_cast<int16_t>(beats_per_whole * tempo_table[tempo]);
    Score score;
    score.from_fallback = std::abs(tempo - FALLBACK_TEMPO);
    for (uint16_t ticks : durations_ticks) {
      const ValueFit fit = duration_value(ticks, whole);
      if (!fit.exact) continue;
      ++score.fits;
      if (fit.dotted) ++score.dotted;
      score.value_sum += static_cast<size_t>(fit.value);
    }
    // Equal in all: the slower, found first, stays.
    if (score.fits > 0 && (!best || best_score < score)) {
      best = tempo;
      best_score = score;
    }
  }
  return best;
}
