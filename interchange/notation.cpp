// SPDX-License-Identifier: MIT
#include "interchange/notation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "console/utf8.hpp"
#include "sound/synth.hpp"
#include "state/notes.hpp"

namespace {

constexpr int64_t TICKS_PER_MINUTE = 6000;
// Lengths are counted in grains of a 384th of a whole note: a 128th note is
// three grains, a 128th of a triplet two. The players that count 480 steps
// to a quarter note (1920 to a whole), as the common ABC and MusicXML
// programs do, count every grain exactly, so a length made of grains sounds
// where it is written.
constexpr int64_t GRAINS = 384;
constexpr int PLAIN_SPLIT = 7;
// A triplet is harder to read than the plain value it replaces, and a note
// that ends between the 128ths leaves the next to finish its triplet.
constexpr int TRIPLET_COST = 2;
constexpr int OFF_GRID_COST = 1;
// The tempos tried are judged by the first notes of the song, enough to
// tell them apart; the chosen one then times every note.
constexpr size_t NOTES_JUDGED = 1000;
constexpr int HIGHEST_KEY = 127;
// Whole notes the tempo may make last, in ticks: 0.2 s to 20 s.
constexpr int64_t SHORTEST_WHOLE = 20, LONGEST_WHOLE = 2000;

bool power_of_two(int value) { return value > 0 && (value & (value - 1)) == 0; }

// How hard a length of `grains` is to read: quarters and eighths are the
// easiest, each halving or doubling away from them harder, a dot or a tie
// harder still, and a triplet harder than the plain value it replaces.
int grain_cost(int64_t grains) {
  const bool triplet = grains % 3 != 0;
  // A plain length counts 128ths; a triplet is written as the plain value it
  // shortens to two thirds, which counts 256ths.
  auto num = static_cast<uint64_t>(triplet ? grains : grains / 3);
  int split = triplet ? PLAIN_SPLIT + 1 : PLAIN_SPLIT;
  while (split > 0 && num % 2 == 0) {
    num /= 2;
    --split;
  }
  const int octave = std::bit_width(num) - 1 - split;  // a quarter -2, an eighth -3
  return 2 * (std::popcount(num) - 1) + std::max(0, -3 - octave) + std::max(0, octave + 2) + (triplet ? TRIPLET_COST : 0);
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

// The whole notes worth trying for a song, the likeliest first: lengths of
// its commonest durations as plain and dotted values, its set-up's own, and
// tempos of a whole number of quarter notes a minute.
std::vector<Fraction> whole_candidates(const Notes& notes, int quarter_ticks, bool whole_number_tempo) {
  std::map<uint16_t, size_t> counts;
  for (const Note& note : notes) {
    if (note.ticks > 0) ++counts[note.ticks];
  }
  const std::optional<Fraction> hint = quarter_ticks > 0 ? std::optional<Fraction>(Fraction(4 * int64_t{quarter_ticks})) : std::nullopt;
  if (counts.empty()) return {hint.value_or(Fraction(240))};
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
  using Rank = std::tuple<size_t, int, int, int, int, double>;
  std::vector<std::pair<Rank, size_t>> ranked;
  for (size_t c = 0; c < candidates.size(); ++c) {
    const Fraction& whole = candidates[c];
    size_t score = 0;
    for (const auto& [ticks, count] : counts) score += count * static_cast<size_t>(fit(ticks, whole));
    // Then: a tempo the format writes exactly; the song's own; a usual one; its commonest note a quarter or an eighth; near 100.
    const Fraction common_value = Fraction(most_common) / whole;
    const int plain = common_value == Fraction(1, 4) || common_value == Fraction(1, 8) ? 1 : 0;
    // A quarter of 25 to 120 ticks: 50 to 240 beats a minute.
    const int usual = whole >= Fraction(100) && whole < Fraction(480) ? 1 : 0;
    // A format that writes tempos in whole numbers keeps the song's time only where one fits.
    const int exact = whole_number_tempo && whole_number_tempo_for(whole) ? 1 : 0;
    ranked.push_back({Rank{score, exact, hint && whole == *hint ? 1 : 0, usual, plain, -std::abs(std::log(whole.value() / 240.0))}, c});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Fraction> ordered;
  for (const auto& [rank, c] : ranked) ordered.push_back(candidates[c]);
  return ordered;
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

// Each note's length in grains on the time line of `whole_ticks`, so that it
// ends where the song's note does: within half a tick, which a reader that
// rounds its running total to ticks gives back as the very tick, and one
// that counts exactly hears within half a tick. Of the lengths that do, the
// easiest to read. Where none does (a whole note so long that a grain is
// more than a tick), the nearest grain: the next note aims at the song's
// time again, so the error never adds up.
struct Plan {
  std::vector<int64_t> grains;
  size_t untimed = 0;
  int64_t cost = 0;
};

FractionWide ceil_div(FractionWide a, FractionWide b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

Plan plan_lengths(const std::vector<uint16_t>& ticks, const Fraction& whole_ticks, size_t limit) {
  Plan plan;
  // Grain g ends at g * p / (GRAINS * q) ticks.
  const FractionWide p = whole_ticks.num(), q = whole_ticks.den();
  int64_t at = 0;  // grains so far
  uint64_t target = 0;
  for (size_t i = 0; i < ticks.size() && i < limit; ++i) {
    target += ticks[i];
    const FractionWide t = static_cast<FractionWide>(target);
    // The grains that end in [target - 1/2, target + 1/2).
    const auto low = std::max(static_cast<int64_t>(ceil_div((2 * t - 1) * GRAINS * q, 2 * p)), at + 1);
    const auto high = static_cast<int64_t>(ceil_div((2 * t + 1) * GRAINS * q, 2 * p)) - 1;
    int64_t end = 0;
    if (low <= high) {
      int best_cost = 0;
      for (int64_t g = low; g <= high; ++g) {
        const int cost = grain_cost(g - at) + (g % 3 != 0 ? OFF_GRID_COST : 0);
        if (end == 0 || cost < best_cost) {
          end = g;
          best_cost = cost;
        }
      }
    } else {
      end = std::max(static_cast<int64_t>((2 * t * GRAINS * q + p) / (2 * p)), at + 1);
      ++plan.untimed;
    }
    plan.grains.push_back(end - at);
    plan.cost += grain_cost(end - at) + (end % 3 != 0 ? OFF_GRID_COST : 0);
    at = end;
  }
  return plan;
}

// How many parts the notes of these lengths are written in, split at the
// bar lines of measures of `measure` (none for 0), counted without making
// them: a note of many measures costs no more than one of a single measure.
ScoreSize measure_parts(const std::vector<Fraction>& lengths, const Fraction& measure) {
  ScoreSize size;
  Fraction in_measure;
  for (size_t i = 0; i < lengths.size(); ++i) {
    const Fraction& length = lengths[i];
    size_t parts = 1;
    if (measure != Fraction(0)) {
      if (in_measure == measure) in_measure = Fraction(0);
      const Fraction room = measure - in_measure;
      if (length <= room) {
        in_measure += length;
      } else {
        const Fraction over = (length - room) / measure;  // measures after this one, the last perhaps in part
        const int64_t more = (over.num() + over.den() - 1) / over.den();
        parts += static_cast<size_t>(more);
        in_measure = length - room - Fraction(more - 1) * measure;
      }
    }
    size.written += parts;
    if (parts > size.most_parts) {
      size.most_parts = parts;
      size.most_split = i;
    }
  }
  size.too_long = size.written > SCORE_NOTES_MAX;
  return size;
}

}  // namespace

std::string score_too_long_text(const ScoreSize& size) {
  std::string text = "too long for a score: it would be written as more than " + std::to_string(SCORE_NOTES_MAX) +
                     " notes and rests, each tied part counted";
  if (size.most_parts > 1) {
    text += " (note " + std::to_string(size.most_split) + " alone as " + std::to_string(size.most_parts) +
            " tied parts; a longer meter, or none, ties fewer)";
  }
  return text;
}

std::string score_title(std::string_view title) {
  constexpr char32_t REPLACEMENT = 0xFFFD;
  std::string out;
  for (size_t at = 0; at < title.size();) {
    const Utf8Char c = utf8_next(title.substr(at));
    const bool character = c.kind == Utf8Char::Kind::character;
    at += character || c.kind == Utf8Char::Kind::invalid ? c.length : 1;
    if (!character) {
      utf8_append(out, REPLACEMENT);
    } else if (utf8_is_control(c.ch)) {
      out += ' ';
    } else if ((c.ch >= 0xFDD0 && c.ch <= 0xFDEF) || (c.ch & 0xFFFE) == 0xFFFE) {
      utf8_append(out, REPLACEMENT);  // noncharacters, which XML does not allow
    } else {
      utf8_append(out, c.ch);
    }
  }
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "Untitled";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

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

  // The tempo: of those the song's durations suggest, the one whose lengths
  // keep the most notes on the song's time, then the easiest to read.
  std::vector<uint16_t> ticks;
  Notes timed;
  for (const Written& w : written) {
    ticks.push_back(w.ticks);
    timed.push_back(Note{0, w.ticks});
  }
  std::optional<Tempo> tempo;
  Plan plan;
  std::set<std::pair<int64_t, int64_t>> tried;
  for (const Fraction& whole : whole_candidates(timed, options.quarter_ticks, whole_number_tempo)) {
    const Tempo candidate = choose_tempo(whole, main_beat, whole_number_tempo);
    if (!tried.insert({candidate.whole_ticks.num(), candidate.whole_ticks.den()}).second) continue;
    Plan judged = plan_lengths(ticks, candidate.whole_ticks, NOTES_JUDGED);
    // A tempo players keep: each halving below 40 quarters a minute or doubling above 320 reads as hard as a longer value.
    const double quarters_a_minute = static_cast<double>(TICKS_PER_MINUTE) * 4.0 / candidate.whole_ticks.value();
    const auto outside = static_cast<int64_t>(std::max({0.0, std::floor(std::log2(40.0 / quarters_a_minute) + 1.0),
                                                       std::floor(std::log2(quarters_a_minute / 320.0) + 1.0)}));
    judged.cost += 2 * outside * static_cast<int64_t>(judged.grains.size());
    // The tempo of the song's set-up, where it keeps the notes' time, unless another reads much easier.
    if (options.quarter_ticks > 0 && whole == Fraction(4 * int64_t{options.quarter_ticks})) {
      judged.cost -= static_cast<int64_t>(judged.grains.size());
    }
    if (!tempo || std::tie(judged.untimed, judged.cost) < std::tie(plan.untimed, plan.cost)) {
      tempo = candidate;
      plan = std::move(judged);
    }
  }
  if (ticks.size() > NOTES_JUDGED) plan = plan_lengths(ticks, tempo->whole_ticks, ticks.size());
  notation.beat = tempo->beat;
  notation.beats_per_minute = tempo->per_minute;
  notation.whole_ticks = tempo->whole_ticks;
  notation.counts.untimed = plan.untimed;

  std::vector<Fraction> lengths;
  std::map<std::pair<int64_t, int64_t>, size_t> value_counts;
  for (const int64_t grains : plan.grains) {
    const Fraction length(grains, GRAINS);
    lengths.push_back(length);
    ++value_counts[{length.num(), length.den()}];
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
  notation.size = measure_parts(lengths, measure);
  if (!written.empty()) notation.size.most_split = written[notation.size.most_split].index;
  if (notation.size.too_long) return notation;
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
      n.triplet = (piece * Fraction(GRAINS)).num() % 3 != 0;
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
