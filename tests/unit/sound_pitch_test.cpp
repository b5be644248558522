// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sound/sound.hpp"
#include "state/state.hpp"

namespace {

class NoteFrequency : public ::testing::Test {
 protected:
  void SetUp() override { state_clear_all(); }
  void TearDown() override { state_clear_all(); }
};

struct PitchCase {
  int16_t bass;
  float octave;
  int16_t row, sharp, flat;
  uint16_t hz;
};

TEST_F(NoteFrequency, RowsAccidentalsClefsAndOctaves) {
  const PitchCase cases[] = {
      // treble, octave 1
      {0, 1.0f, 9, 0, 0, 494},    // middle line, index 18
      {0, 1.0f, 9, 1, 0, 494},    // B sharp repeats B
      {0, 1.0f, 8, 0, 1, 494},    // C flat gives B
      {0, 1.0f, 10, 1, 0, 466},   // index 17
      {0, 1.0f, 9, 1, 1, 494},    // both flags cancel
      {0, 1.0f, 13, 0, 0, 330},   // bottom line
      {0, 1.0f, 5, 0, 0, 700},    // top line
      {0, 1.0f, 17, 0, 1, 208},   // lowest row flattened, index 1
      {0, 1.0f, 1, 1, 0, 1112},   // highest row sharpened, index 35
      // treble, other octaves
      {0, 2.0f, 10, 0, 0, 880},
      {0, 0.5f, 10, 0, 0, 220},
      {0, 0.5f, 12, 1, 0, 185},   // 370 x 0.5
      // bass, octave 1: the table holds twice the pitch
      {1, 1.0f, 17, 0, 0, 65},    // 131 / 2 truncated
      {1, 1.0f, 17, 0, 1, 64},    // entry 1 holds 128
      {1, 1.0f, 15, 0, 0, 82},    // 165 / 2
      {1, 1.0f, 5, 0, 0, 220},    // top line
      {1, 1.0f, 13, 0, 0, 98},    // bottom line
      {1, 1.0f, 13, 1, 1, 98},
      // bass, other octaves: halved in floating point before truncation
      {1, 0.5f, 10, 0, 0, 65},    // 262 x 0.5 / 2 = 65.5
      {1, 2.0f, 17, 0, 0, 131},
      {1, 0.25f, 17, 0, 0, 16},   // 131 x 0.25 / 2 = 16.375
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "bass " << c.bass << " octave " << c.octave << " row " << c.row
                                    << " sharp " << c.sharp << " flat " << c.flat);
    bass_clef = c.bass;
    octave_factor = c.octave;
    EXPECT_EQ(note_frequency(c.row, c.sharp, c.flat), c.hz);
  }
}

TEST_F(NoteFrequency, TablesHoldEveryListedValue) {
  const uint16_t treble[37] = {196, 208, 220, 233, 247, 247, 262, 277, 294, 311, 330, 330, 349,
                               370, 392, 415, 440, 466, 494, 494, 524, 556, 588, 624, 660, 660,
                               700, 742, 784, 832, 880, 934, 988, 988, 1048, 1112, 1176};
  const uint16_t bass[37] = {124, 128, 131, 139, 147, 156, 165, 165, 175, 186, 196, 208, 220,
                             234, 247, 247, 262, 277, 294, 311, 330, 330, 350, 370, 392, 415,
                             440, 466, 494, 494, 524, 556, 588, 624, 660, 660, 700};
  for (int i = 0; i < 37; ++i) {
    EXPECT_EQ(treble_pitch_table[i], treble[i]) << "treble " << i;
    EXPECT_EQ(bass_pitch_table[i], bass[i]) << "bass " << i;
  }
}

TEST_F(NoteFrequency, HighOctavesKeepTheLowSixteenBits) {
  octave_factor = 64.0f;  // 1048 x 64 = 67072
  EXPECT_EQ(note_frequency(1, 0, 0), 67072 - 65536);
  octave_factor = 1.0f / 1024;  // 196 / 1024 truncates to 0: the speaker keeps it silent
  EXPECT_EQ(note_frequency(17, 0, 1), 0);
}

struct ScaleCase {
  int16_t value;
  float factor;
  uint16_t result;
};

TEST(ScaleByFactor, ExactProductTruncatedTowardZeroLowSixteenBits) {
  const ScaleCase cases[] = {
      {10, 0.7f, 6},                          // 0.7 is held just below 0.7
      {15, 0.5f, 7},
      {240, 1.0f, 240},
      {60, 1.5f, 90},
      {100, 0.333f, 33},
      {-10, 0.7f, static_cast<uint16_t>(-6)},  // toward zero, not down to -7
      {-15, 0.5f, static_cast<uint16_t>(-7)},
      {-1, 1.0f, 0xFFFF},
      {10, -0.7f, static_cast<uint16_t>(-6)},
      {30000, 2.0f, 60000},                   // 60000 kept as the unsigned word
      {30000, 3.0f, 90000 - 65536},           // wraps
      {32767, 4.0f, 131068 % 65536},
      {-32768, 1.0f, 0x8000},
      {-32768, -1.0f, 0x8000},                // +32768 wraps to the same word
      {1000, 0.0f, 0},
      {7, 1e30f, 0},                          // huge products: the low bits of an exact multiple of 65536
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " x " << c.factor);
    EXPECT_EQ(scale_by_factor(c.value, c.factor), c.result);
  }
}

TEST(ScaleByFactor, FactorsThatAreNotNumbersGiveZero) {
  EXPECT_EQ(scale_by_factor(100, std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(scale_by_factor(100, -std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(scale_by_factor(100, std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
