// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/devices.hpp"
#include "platform/headless/headless.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"

namespace {

// Playback with the recording speaker in place of the sound device.
class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = devices;
    state_clear_all();
    devices = Devices{.display = &display_, .speaker = &speaker_};
  }
  void TearDown() override {
    devices = saved_;
    state_clear_all();
  }
  void load(const std::vector<Tone>& notes) {
    for (const auto& n : notes) {
      song_pitch[song_count] = n.freq_hz;
      song_duration[song_count] = n.ticks;
      ++song_count;
    }
  }
  Devices saved_;
  HeadlessDisplay display_;
  RecordingSpeaker speaker_;
};

TEST_F(Playback, EmptySongPlaysNothing) {
  play_song();
  EXPECT_TRUE(speaker_.tones.empty());
}

TEST_F(Playback, StopsAtAnEmptyEntryWithoutSoundingIt) {
  std::vector<Tone> song;
  for (uint16_t i = 0; i < 10; ++i) song.push_back(Tone{static_cast<uint16_t>(i == 3 ? 0 : 440 + i), 30});
  load(song);
  play_song();
  EXPECT_EQ(speaker_.tones, (std::vector<Tone>{{440, 30}, {441, 30}, {442, 30}}));
}

TEST_F(Playback, StopsAtTheEndMarkOnlyAndSoundsItsNeighbours) {
  load({{6681, 10}, {6683, 20}, {REST_PITCH, 240}, {6682, 30}, {440, 40}});
  play_song();
  EXPECT_EQ(speaker_.tones, (std::vector<Tone>{{6681, 10}, {6683, 20}, {REST_PITCH, 240}}));
}

TEST_F(Playback, PlaysUpToTheCountAndNoFurther) {
  load({{262, 60}, {294, 60}, {330, 60}});
  song_count = 2;
  play_song();
  EXPECT_EQ(speaker_.tones, (std::vector<Tone>{{262, 60}, {294, 60}}));
}

TEST_F(Playback, NegativeCountPlaysNothing) {
  load({{262, 60}});
  song_count = -1;  // signed comparison: -1 is below 0
  play_song();
  EXPECT_TRUE(speaker_.tones.empty());
}

TEST_F(Playback, EachToneShowsTheScreenFirst) {
  load({{262, 60}, {294, 0}});
  play_song();
  EXPECT_EQ(display_.presents, 2);
  // Durations reach the speaker as stored, 0 included (the speaker sounds nothing for it).
  EXPECT_EQ(speaker_.tones, (std::vector<Tone>{{262, 60}, {294, 0}}));
}

// Ticks of the note values for a number of beats per whole note at a tempo.
struct TempoCase {
  int beats_per_whole, tempo;
  int whole, half, quarter, eighth, sixteenth, thirty_second, test_note;
};

TEST(TempoTable, BeatsAndNoteValuesInTicks) {
  const uint16_t expected[10] = {100, 96, 88, 80, 72, 60, 52, 44, 36, 28};
  for (int t = 0; t < 10; ++t) EXPECT_EQ(tempo_table[t], expected[t]) << "tempo " << t;

  const TempoCase cases[] = {
      {4, 5, 240, 120, 60, 30, 15, 7, 30},
      {1, 9, 28, 14, 7, 3, 1, 0, 3},
      {20, 0, 2000, 1000, 500, 250, 125, 62, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.beats_per_whole << " beats, tempo " << c.tempo);
    auto whole = static_cast<int16_t>(c.beats_per_whole * tempo_table[c.tempo]);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(whole / 2, c.half);
    EXPECT_EQ(whole / 4, c.quarter);
    EXPECT_EQ(whole / 8, c.eighth);
    EXPECT_EQ(whole / 16, c.sixteenth);
    EXPECT_EQ(whole / 32, c.thirty_second);
    EXPECT_EQ(whole / 8, c.test_note);
  }
  // The worked example's measure of 3 beats.
  EXPECT_EQ(3 * tempo_table[5], 180);
}

// A beat of so many 10 ms ticks, as beats a minute: 6000 over the ticks,
// rounded, halves up (62.5 at tempo 1).
TEST(TempoTable, BeatsAMinuteOfEachDigit) {
  struct Case {
    int16_t tempo;
    uint16_t beat_ticks, per_minute;
  };
  const Case cases[] = {{0, 100, 60}, {1, 96, 63},  {2, 88, 68},  {3, 80, 75},  {4, 72, 83},
                        {5, 60, 100}, {6, 52, 115}, {7, 44, 136}, {8, 36, 167}, {9, 28, 214}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tempo " << c.tempo);
    EXPECT_EQ(tempo_table[c.tempo], c.beat_ticks);
    EXPECT_EQ(tempo_beats_per_minute(c.tempo), c.per_minute);
  }
}

TEST(TempoTable, NearestDigitToBeatsAMinute) {
  struct Case {
    double per_minute;
    int16_t tempo;
  };
  const Case cases[] = {
      {120, 6},    // 115.4 is nearer than 136.4
      {100, 5},    // exactly tempo 5
      {62, 1},     // 62.5 is nearer than 60
      {61.25, 0},  // halfway between 60 and 62.5: the slower
      {30, 0},     // slower than any: the slowest
      {400, 9},    // faster than any: the fastest
      {150, 7},    // 136.4 is nearer than 166.7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tempo_nearest(c.per_minute), c.tempo) << c.per_minute << " beats a minute";
  }
}

}  // namespace
