// SPDX-License-Identifier: MIT
#include "interchange/notation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "sound/synth.hpp"
#include "state/notes.hpp"

namespace {

constexpr int64_t TICKS_PER_MINUTE = 6000;
// The finest value a length is made of: a 1024th of a whole note. Values to
// a 128th note are those the common players of ABC (480 steps to a
// quarter) count exactly; finer ones only keep a song whose tempo the
// format cannot write exactly within a tick of its time.
constexpr int FINEST_SPLIT = 10;
constexpr int PLAIN_SPLIT = 7;
constexpr int HIGHEST_KEY = 127;
// Whole notes the tempo may make last, in ticks: 0.2 s to 20 s.
constexpr int64_t SHORTEST_WHOLE = 20, LONGEST_WHOLE = 2000;

bool power_of_two(int value) { return value > 0 && (value & (value - 1)) == 0; }

// How hard a length of num/den whole notes (den a power of two) is to read:
// a quarter, an eighth, a dotted value are easy; 7/256 is not.
int complexity(const Fraction& length) {
  const int split = std::countr_zero(static_cast<uint64_t>(length.den()));
  return split + 2 * (std::popcount(static_cast<uint64_t>(length.num())) - 1) + (split > PLAIN_SPLIT ? 20 : 0);
}

// How well a duration of `ticks` is a note value when a whole note lasts
// `whole` ticks: 3 a plain, dotted or double-dotted value exactly, 2 a
// number of 128th notes exactly, 1 within a tick of one (a value the
// editor's integer division shortened).
int fit(uint16_t ticks, const Fraction& whole) {
  const Fraction value = Fraction(ticks) / whole;
  if (value.den() <= (int64_t{1} << PLAIN_SPLIT) && std::has_single_bit(static_cast<uint64_t>(value.den()))) {
    const int64_t odd = value.num() >> std::countr_zero(static_cast<uint64_t>(value.num()));
    return odd == 1 || odd == 3 || odd == 7 ? 3 : 2;
  }
  const Fraction finest = whole / Fraction(int64_t{1} << PLAIN_SPLIT);
  const Fraction count = Fraction(ticks) / finest;
  return std::abs(static_cast<double>(count.rounded()) * finest.value() - ticks) < 1.0 ? 1 : 0;
}

// Whether a tempo of a power-of-two beat and a whole number of beats a minute makes a whole note last `whole` ticks.
bool whole_number_tempo_for(const Fraction& whole) {
  for (int64_t den = 1; den <= 64; den *= 2) {
    for (int64_t num : {int64_t{1}, int64_t{3}}) {
      const Fraction per_minute = Fraction(TICKS_PER_MINUTE) / (whole * Fraction(num, den));
      if (per_minute.den() == 1 && per_minute.num() >= 10 && per_minute.num() <= 1000) return true;
    }
  }
  return false;
}

Fraction choose_whole_ticks(const Notes& notes, int quarter_ticks, bool whole_number_tempo) {
  std::map<uint16_t, size_t> counts;
  for (const Note& note : notes) {
    if (note.ticks > 0) ++counts[note.ticks];
  }
  const std::optional<Fraction> hint = quarter_ticks > 0 ? std::optional<Fraction>(Fraction(4 * int64_t{quarter_ticks})) : std::nullopt;
  if (counts.empty()) return hint.value_or(Fraction(240));
  std::vector<std::pair<size_t, uint16_t>> common;
  for (const auto& [ticks, count] : counts) common.emplace_back(count, ticks);
  std::sort(common.rbegin(), common.rend());
  if (common.size() > 8) common.resize(8);
  std::set<std::pair<int64_t, int64_t>> seen;
  std::vector<Fraction> candidates;
  if (hint) candidates.push_back(*hint);
  for (const auto& [count, ticks] : common) {
    for (int k = 0; k <= 7; ++k) {
      for (const Fraction& whole : {Fraction(int64_t{ticks} << k), Fraction(int64_t{ticks} << (k + 1), 3)}) {
        if (whole < Fraction(SHORTEST_WHOLE) || whole > Fraction(LONGEST_WHOLE)) continue;
        if (seen.insert({whole.num(), whole.den()}).second) candidates.push_back(whole);
      }
    }
  }
  // Tempos of a whole number of quarter notes a minute, as other programs write them.
  for (int64_t per_minute = 40; per_minute <= 240; ++per_minute) {
    const Fraction whole(4 * TICKS_PER_MINUTE, per_minute);
    if (seen.insert({whole.num(), whole.den()}).second) candidates.push_back(whole);
  }
  const uint16_t most_common = common.front().second;
  Fraction best;
  std::tuple<size_t, int, int, int, int, double> best_rank{};
  bool first = true;
  for (const Fraction& whole : candidates) {
    size_t score = 0;
    for (const auto& [ticks, count] : counts) score += count * static_cast<size_t>(fit(ticks, whole));
    // Then: a tempo the format writes exactly; the song's own; a usual one; its commonest note a quarter or an eighth; near 100.
    const Fraction common_value = Fraction(most_common) / whole;
    const int plain = common_value == Fraction(1, 4) || common_value == Fraction(1, 8) ? 1 : 0;
    // A quarter of 25 to 120 ticks: 50 to 240 beats a minute.
    const int usual = whole >= Fraction(100) && whole < Fraction(480) ? 1 : 0;
    // A format that writes tempos in whole numbers keeps the song's time only where one fits.
    const int exact = whole_number_tempo && whole_number_tempo_for(whole) ? 1 : 0;
    const std::tuple<size_t, int, int, int, int, double> rank{score, exact, hint && whole == *hint ? 1 : 0, usual, plain,
                                                              -std::abs(std::log(whole.value() / 240.0))};
    if (first || rank > best_rank) {
      best = whole;
      best_rank = rank;
      first = false;
    }
  }
  return best;
}

// The alteration of each pitch class where a key has no letter for it.
struct Chromatic {
  int letter;
  int alter;
};
Chromatic chromatic(int pitch_class, int fifths) {
  static constexpr Chromatic SHARPS[12] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}};
  static constexpr Chromatic FLATS[12] = {{0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}, {3, 0}, {4, -1}, {4, 0}, {5, -1}, {5, 0}, {6, -1}, {6, 0}};
  // C major: the black keys as a folk tune most often has them, C# E- F# G# B-.
  static constexpr Chromatic PLAIN[12] = {{0, 0}, {0, 1}, {1, 0}, {2, -1}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {6, -1}, {6, 0}};
  const auto pc = static_cast<size_t>(pitch_class);
  return fifths > 0 ? SHARPS[pc] : fifths < 0 ? FLATS[pc] : PLAIN[pc];
}

Spelling spell(int key, double cents, int fifths) {
  const int pitch_class = ((key % 12) + 12) % 12;
  Spelling spelling;
  spelling.cents = cents;
  bool found = false;
  for (int letter = 0; letter < 7 && !found; ++letter) {
    const int alter = key_alter(fifths, letter);
    if (((LETTER_SEMITONES[letter] + alter) % 12 + 12) % 12 == pitch_class) {
      spelling.letter = letter;
      spelling.alter = alter;
      found = true;
    }
  }
  if (!found) {
    const Chromatic c = chromatic(pitch_class, fifths);
    spelling.letter = c.letter;
    spelling.alter = c.alter;
  }
  const int natural = key - spelling.alter;  // the letter's own key, which may lie in the next octave (B#, C-)
  spelling.octave = (natural - LETTER_SEMITONES[spelling.letter]) / 12 - 1;
  return spelling;
}

// The major key whose scale holds every pitch class used, with the fewest
// sharps or flats; C when none holds them all.
int choose_fifths(const std::set<int>& pitch_classes) {
  for (int distance = 0; distance <= 7; ++distance) {
    for (int fifths : {distance, -distance}) {
      bool holds = true;
      for (int pc : pitch_classes) {
        bool in_scale = false;
        for (int letter = 0; letter < 7; ++letter) {
          in_scale = in_scale || ((LETTER_SEMITONES[letter] + key_alter(fifths, letter)) % 12 + 12) % 12 == pc;
        }
        holds = holds && in_scale;
      }
      if (holds) return fifths;
    }
  }
  return 0;
}

struct Tempo {
  Fraction beat;
  double per_minute = 0;
  Fraction whole_ticks;  // as a reader of the written tempo counts it
};

Tempo choose_tempo(const Fraction& whole, const Fraction& main_beat, bool whole_number) {
  Tempo tempo;
  tempo.beat = main_beat;
  const double exact = TICKS_PER_MINUTE / (whole * main_beat).value();
  if (!whole_number) {
    tempo.per_minute = exact;
    tempo.whole_ticks = whole;
    return tempo;
  }
  // A beat that the song's tempo counts in whole numbers, the meter's own first.
  std::vector<Fraction> beats = {main_beat};
  for (const Fraction& b : {Fraction(1, 4), Fraction(1, 8), Fraction(1, 2), Fraction(3, 8), Fraction(3, 4), Fraction(1, 16),
                            Fraction(3, 16), Fraction(1), Fraction(3, 2), Fraction(1, 32), Fraction(3, 32), Fraction(1, 64),
                            Fraction(3, 64)}) {
    if (b != main_beat) beats.push_back(b);
  }
  for (const Fraction& b : beats) {
    const Fraction per_minute = Fraction(TICKS_PER_MINUTE) / (whole * b);
    if (per_minute.den() == 1 && per_minute.num() >= 10 && per_minute.num() <= 1000) {
      tempo.beat = b;
      tempo.per_minute = static_cast<double>(per_minute.num());
      tempo.whole_ticks = whole;
      return tempo;
    }
  }
  // None: the nearest whole number of the meter's beats, which the lengths then follow.
  const int64_t per_minute = std::max<int64_t>(1, std::llround(exact));
  tempo.per_minute = static_cast<double>(per_minute);
  tempo.whole_ticks = Fraction(TICKS_PER_MINUTE) / (main_beat * Fraction(per_minute));
  return tempo;
}

// The length, a power-of-two fraction of a whole note, that ends a note
// started at `start` (whole notes) nearest tick `target` on the time line of
// `whole_ticks`: exactly where a plain value does, else on the tick after
// with the plainest value there is. The flag says whether it is either.
std::pair<Fraction, bool> choose_length(const Fraction& start, int64_t target, const Fraction& whole_ticks) {
  // The note must keep a tick of its own, or a reader would drop it.
  const int64_t start_tick = (start * whole_ticks).rounded();
  const double ideal = (static_cast<double>(target) - (start * whole_ticks).value()) / whole_ticks.value();
  std::optional<Fraction> best, nearest;
  int best_cost = 0;
  int64_t nearest_miss = 0;
  for (int k = 0; k <= FINEST_SPLIT; ++k) {
    const int64_t den = int64_t{1} << k;
    const auto floor_m = static_cast<int64_t>(std::floor(ideal * static_cast<double>(den)));
    for (int64_t m : {floor_m, floor_m + 1}) {
      if (m < 1) continue;
      const Fraction length(m, den);
      if (length.den() != den) continue;  // met already at a coarser split
      const int64_t miss = ((start + length) * whole_ticks).rounded() - target;
      if (!nearest || std::abs(miss) < nearest_miss) {
        nearest = length;
        nearest_miss = std::abs(miss);
      }
      // Ending on the tick or one after it keeps this note's length, as well
      // as its end, within a tick of the song's.
      if ((miss != 0 && miss != 1) || target + miss <= start_tick) continue;
      const int cost = complexity(length) + (miss != 0 ? 4 : 0);
      if (!best || cost < best_cost) {
        best = length;
        best_cost = cost;
      }
    }
  }
  if (best) return {*best, true};
  return {nearest.value_or(Fraction(1, int64_t{1} << FINEST_SPLIT)), false};
}

}  // namespace

int key_alter(int fifths, int letter) {
  // Sharps come in the order F C G D A E B, flats B E A D G C F.
  static constexpr int SHARP_RANK[7] = {1, 3, 5, 0, 2, 4, 6};  // C D E F G A B
  if (fifths > 0) return SHARP_RANK[letter] < fifths ? 1 : 0;
  if (fifths < 0) return 6 - SHARP_RANK[letter] < -fifths ? -1 : 0;
  return 0;
}

Notation notate(const Notes& notes, const NotationOptions& options, bool whole_number_tempo) {
  Notation notation;
  if (options.free_meter) {
    notation.free_meter = true;
  } else if (options.beats_per_measure > 0 && power_of_two(options.beat_unit)) {
    notation.beats = options.beats_per_measure;
    notation.beat_unit = options.beat_unit;
  }
  const bool compound = !notation.free_meter && notation.beats % 3 == 0 && notation.beats > 3 && notation.beat_unit >= 8;
  const Fraction main_beat = compound ? Fraction(3, notation.beat_unit) : Fraction(1, 4);

  // The notes written, each with its pitch or as a rest; notes of no length left out.
  struct Written {
    std::optional<NearestKey> key;
    uint16_t ticks;
    size_t index;
  };
  std::vector<Written> written;
  std::set<int> pitch_classes;
  for (size_t i = 0; i < notes.size(); ++i) {
    const Note& note = notes[i];
    if (note.ticks == 0) {
      ++notation.counts.silent;
      continue;
    }
    std::optional<NearestKey> key;
    if (synth_audible(note.freq_hz)) {
      const NearestKey nearest = nearest_key(note.freq_hz);
      if (nearest.key < 0 || nearest.key > HIGHEST_KEY) {
        ++notation.counts.unwritable;
      } else {
        key = nearest;
        pitch_classes.insert(((nearest.key % 12) + 12) % 12);
      }
    }
    written.push_back(Written{key, note.ticks, i});
  }
  notation.fifths = choose_fifths(pitch_classes);

  Notes timed;
  for (const Written& w : written) timed.push_back(Note{0, w.ticks});
  const Fraction whole = choose_whole_ticks(timed, options.quarter_ticks, whole_number_tempo);
  const Tempo tempo = choose_tempo(whole, main_beat, whole_number_tempo);
  notation.beat = tempo.beat;
  notation.beats_per_minute = tempo.per_minute;
  notation.whole_ticks = tempo.whole_ticks;

  // Lengths on the time line a reader of the tempo counts, each note ending
  // where the song's does.
  std::vector<Fraction> lengths;
  Fraction time;
  int64_t target = 0;
  std::map<std::pair<int64_t, int64_t>, size_t> value_counts;
  for (const Written& w : written) {
    target += w.ticks;
    auto [length, within] = choose_length(time, target, tempo.whole_ticks);
    if (!within) ++notation.counts.untimed;
    lengths.push_back(length);
    ++value_counts[{length.num(), length.den()}];
    time += length;
  }
  // The unit note length: the commonest value as a quarter, eighth or sixteenth.
  notation.unit = Fraction(1, 8);
  size_t most = 0;
  for (const auto& [value, count] : value_counts) {
    if (count > most) {
      most = count;
      const Fraction v(value.first, value.second);
      notation.unit = v >= Fraction(1, 4) ? Fraction(1, 4) : v <= Fraction(1, 16) ? Fraction(1, 16) : Fraction(1, 8);
    }
  }

  // Measures: a note that runs over a bar line goes on, tied, in the next.
  const Fraction measure = notation.free_meter ? Fraction(0) : Fraction(notation.beats, notation.beat_unit);
  notation.measures.emplace_back();
  Fraction in_measure;
  for (size_t i = 0; i < written.size(); ++i) {
    const Written& w = written[i];
    Fraction left = lengths[i];
    bool from = false;
    while (left > Fraction(0)) {
      if (measure != Fraction(0) && in_measure == measure) {
        notation.measures.emplace_back();
        in_measure = Fraction(0);
      }
      const Fraction piece = measure == Fraction(0) ? left : std::min(left, measure - in_measure);
      NotatedNote n;
      n.rest = !w.key;
      if (w.key) n.pitch = spell(w.key->key, w.key->cents, notation.fifths);
      n.length = piece;
      n.tied_from = from && !n.rest;
      left -= piece;
      n.tied_on = left > Fraction(0) && !n.rest;
      n.song_index = w.index;
      notation.measures.back().push_back(n);
      in_measure += piece;
      from = true;
    }
  }
  if (notation.measures.back().empty() && notation.measures.size() > 1) notation.measures.pop_back();
  return notation;
}
