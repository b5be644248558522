// SPDX-License-Identifier: MIT
// Note entry read backwards: a stored pitch back to its row and accidental,
// a stored length back to its note value, and the tempo a song suggests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/notation.hpp"
#include "sound/sound.hpp"

namespace {

constexpr int16_t HIGHEST = 2, LOWEST = 17;  // the rows the mark reaches

int16_t sharp_of(Accidental a) { return a == Accidental::SHARP ? 1 : 0; }
int16_t flat_of(Accidental a) { return a == Accidental::FLAT ? 1 : 0; }

TEST(PitchRows, EveryPitchAKeyMakesComesBackExactlyToAPlaceThatMakesIt) {
  for (bool bass : {false, true}) {
    for (float factor : {1.0f, 2.0f, 0.5f, 4.0f, 0.25f, 8.0f}) {
      const PitchRows rows(bass, factor, HIGHEST, LOWEST);
      for (int16_t row = HIGHEST; row <= LOWEST; ++row) {
        for (Accidental a : {Accidental::NONE, Accidental::SHARP, Accidental::FLAT}) {
          const uint16_t hz = pitch_of(row, sharp_of(a), flat_of(a), bass, factor);
          if (hz == 0) continue;  // an empty entry is never a note
          const StavePlace place = rows.place(hz);
          SCOPED_TRACE(testing::Message() << "bass " << bass << " factor " << factor << " row " << row << " hz " << hz);
          EXPECT_TRUE(place.exact);
          EXPECT_EQ(pitch_of(place.row, sharp_of(place.accidental), flat_of(place.accidental), bass, factor), hz);
        }
      }
    }
  }
}

struct PlaceCase {
  bool bass;
  float factor;
  uint16_t hz;
  StavePlace place;
};

TEST(PitchRows, PlainRowsComeFirstThenSharpsThenFlatsAndOthersGoToTheNearest) {
  const PlaceCase cases[] = {
      {false, 1.0f, 494, {9, Accidental::NONE, true}},    // also row 9 sharp and row 8 flat
      {false, 1.0f, 466, {10, Accidental::SHARP, true}},  // also row 9 flat
      {false, 1.0f, 330, {13, Accidental::NONE, true}},   // not row 13 sharp, which repeats it
      {false, 1.0f, 208, {17, Accidental::FLAT, true}},   // only the lowest row flattened makes it
      {false, 1.0f, 988, {2, Accidental::NONE, true}},
      {false, 1.0f, 880, {3, Accidental::NONE, true}},
      {false, 2.0f, 880, {10, Accidental::NONE, true}},
      {true, 1.0f, 65, {17, Accidental::NONE, true}},     // 131 / 2
      {true, 1.0f, 64, {17, Accidental::FLAT, true}},     // entry 1 holds 128
      {true, 1.0f, 98, {13, Accidental::NONE, true}},
      // between the table's pitches: the nearest as a ratio
      {false, 1.0f, 450, {10, Accidental::NONE, false}},  // 440 is nearer than 466
      {false, 1.0f, 460, {10, Accidental::SHARP, false}},
      // off the rows the mark reaches: the highest or lowest
      {false, 1.0f, 1048, {2, Accidental::NONE, false}},  // row 1, where no key puts a note
      {false, 1.0f, 6682, {2, Accidental::NONE, false}},  // the end mark read as a pitch
      {false, 1.0f, 100, {17, Accidental::FLAT, false}},
      {false, 1.0f, 0, {17, Accidental::FLAT, false}},    // an empty entry
      {false, 1.0f, 220, {17, Accidental::NONE, true}},   // the lowest row, plain
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bass " << c.bass << " factor " << c.factor << " hz " << c.hz);
    EXPECT_EQ(PitchRows(c.bass, c.factor, HIGHEST, LOWEST).place(c.hz), c.place);
  }
}

TEST(DurationValue, EveryLengthAValueKeyMakesComesBackExactly) {
  for (int16_t beats = 1; beats <= 20; ++beats) {
    for (uint16_t beat_ticks : tempo_table) {
      const auto whole = static_cast<int16_t>(beats * beat_ticks);
      for (int value = 0; value < NOTE_VALUE_COUNT; ++value) {
        for (bool dotted : {false, true}) {
          const uint16_t ticks = value_ticks(value, dotted, whole);
          const ValueFit fit = duration_value(ticks, whole);
          SCOPED_TRACE(testing::Message() << "whole " << whole << " value " << value << " dotted " << dotted);
          EXPECT_TRUE(fit.exact);
          EXPECT_EQ(value_ticks(fit.value, fit.dotted, whole), ticks);
        }
      }
    }
  }
}

struct ValueCase {
  uint16_t ticks;
  int16_t whole;
  bool rests_only;
  ValueFit fit;
};

TEST(DurationValue, UndottedAndLongerValuesComeFirstAndOthersGoToTheNearest) {
  const ValueCase cases[] = {
      {240, 240, false, {0, false, true}},
      {60, 240, false, {2, false, true}},
      {7, 240, false, {5, false, true}},   // 240 / 32
      {90, 240, false, {2, true, true}},   // a dotted quarter
      {10, 240, false, {5, true, true}},   // 7 + 3
      {22, 240, false, {4, true, true}},   // 15 + 7
      {61, 240, false, {2, false, false}},
      {100, 240, false, {2, true, false}},  // 90 is nearer than 120 as a ratio
      {65535, 240, false, {0, true, false}},
      {0, 240, false, {5, false, false}},
      // a short whole note: the 16th and the dotted 16th both last 1 tick
      {1, 28, false, {4, false, true}},
      {0, 28, false, {5, false, true}},  // the 32nd lasts no ticks
      {0, 28, true, {4, false, false}},  // no rest for the 32nd
      {7, 240, true, {4, false, false}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ticks " << c.ticks << " whole " << c.whole << " rests only " << c.rests_only);
    EXPECT_EQ(duration_value(c.ticks, c.whole, c.rests_only), c.fit);
  }
}

struct TempoCase {
  std::vector<uint16_t> durations;
  int16_t beats_per_whole;
  std::optional<int16_t> tempo;
};

TEST(SuggestTempo, TheTempoWhoseValuesFitTheMostDurations) {
  const TempoCase cases[] = {
      {{44, 22, 88, 44, 176}, 4, 7},  // quarters, an eighth, a half and a whole at 44 ticks a beat
      {{36, 18, 18, 36}, 4, 8},       // at tempo 4 eighths and 16ths: the longer values win
      {{60, 30, 120}, 4, 5},          // tempo 3 fits all three too, but each with a dot
      {{60, 30, 120, 61}, 4, 5},      // one length fitting nothing changes nothing
      {{100, 200, 400, 60}, 4, 0},    // three fit at tempo 0, only one at 5
      {{30, 15}, 2, 5},               // 2 beats a whole: 120 ticks, so an eighth is 15
      {{288, 208}, 4, 4},             // one each at tempos 4 and 6, as near to 5: the slower
      {{999, 1001}, 4, std::nullopt},
      {{}, 4, std::nullopt},
  };
  for (const TempoCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << (c.durations.empty() ? 0 : c.durations[0]) << " beats "
                                    << c.beats_per_whole);
    EXPECT_EQ(suggest_tempo(c.durations, c.beats_per_whole), c.tempo);
  }
}

}  // namespace
