// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "sound/synth.hpp"

namespace {

constexpr double PI = 3.14159265358979323846;

std::vector<int16_t> render(const std::vector<std::pair<uint16_t, uint16_t>>& tones) {
  SquareSynth synth;
  std::vector<int16_t> out;
  for (auto [hz, ticks] : tones) synth.render(hz, ticks, out);
  return out;
}

// Frequency from the upward zero crossings of samples [from, to), each
// crossing placed between its two samples by linear interpolation.
double measured_hz(const std::vector<int16_t>& s, size_t from, size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      double at = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(SYNTH_SAMPLE_RATE) / (last - first);
}

int peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int p = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
  return p;
}

TEST(Synth, EveryToneIsExactlyItsTicksTimes480Frames) {
  SquareSynth synth;
  std::vector<int16_t> out;
  const std::pair<uint16_t, uint16_t> tones[] = {{440, 1}, {30000, 7}, {0, 0}, {1000, 0}, {523, 333}, {0, 3}, {20000, 65}, {21, 2}};
  size_t expected = 0;
  for (auto [hz, ticks] : tones) {
    synth.render(hz, ticks, out);
    expected += static_cast<size_t>(ticks) * 480;
    EXPECT_EQ(out.size(), expected) << hz << " Hz for " << ticks << " ticks";
  }
  std::vector<int16_t> longest;
  SquareSynth().render(440, 65535, longest);
  EXPECT_EQ(longest.size(), 65535u * 480u);
}

TEST(Synth, SoundsTheStoredFrequencyWithinHalfAPercent) {
  for (uint16_t hz : {440, 1000, 65, 2093, 7040}) {
    SCOPED_TRACE(hz);
    auto s = render({{hz, 100}});
    double f = measured_hz(s, 4800, s.size());  // past the fade-in
    EXPECT_NEAR(f, hz, hz * 0.005);
  }
}

TEST(Synth, InaudiblePitchesAreSilenceOfTheSameLength) {
  for (uint16_t hz : {30000, 0, 20, 1, 20001, 65535}) {
    SCOPED_TRACE(hz);
    auto s = render({{hz, 50}});
    EXPECT_EQ(s.size(), 50u * 480u);
    EXPECT_EQ(peak(s, 0, s.size()), 0);
  }
  // The limits of hearing are sounded.
  for (uint16_t hz : {21, 20000}) EXPECT_GT(peak(render({{hz, 50}}), 0, 24000), 4000) << hz;
}

TEST(Synth, RestAfterANoteFadesOutThenIsSilent) {
  auto s = render({{440, 20}, {30000, 20}});
  const size_t fade_start = 20 * 480 + SYNTH_DELAY_FRAMES;
  const size_t fade_end = fade_start + SYNTH_FADE_FRAMES;
  EXPECT_GT(peak(s, fade_start - 120, fade_start), 6000);  // full level up to the rest
  EXPECT_LT(peak(s, fade_end - SYNTH_FADE_FRAMES / 4, fade_end), 1500);  // nearly silent at the end of the fade
  EXPECT_EQ(peak(s, fade_end, s.size()), 0);
}

TEST(Synth, SoundStartsWithAShortFadeIn) {
  auto s = render({{0, 5}, {440, 20}});
  const size_t start = 5 * 480 + SYNTH_DELAY_FRAMES;
  EXPECT_EQ(peak(s, 0, start), 0);
  EXPECT_LT(std::abs(s[start]), 100);
  EXPECT_LT(peak(s, start, start + SYNTH_FADE_FRAMES / 4), 1500);
  EXPECT_GT(peak(s, start + SYNTH_FADE_FRAMES, start + 480), 6000);
}

TEST(Synth, OnePhaseRunsAcrossTones) {
  // Two tones of one pitch are the same sound as one tone of their length.
  EXPECT_EQ(render({{440, 5}, {440, 7}}), render({{440, 12}}));
  EXPECT_EQ(render({{1000, 3}, {523, 4}, {523, 9}}), render({{1000, 3}, {523, 13}}));
  // Pieces of a tone rendered frame by frame join the same way.
  SquareSynth synth;
  std::vector<int16_t> pieces(960);
  synth.render_frames(440, 1, pieces.data());
  synth.render_frames(440, 511, pieces.data() + 1);
  synth.render_frames(440, 448, pieces.data() + 512);
  EXPECT_EQ(pieces, render({{440, 2}}));
}

TEST(Synth, LegatoNotesKeepTheirLevelAcrossTheJoin) {
  auto s = render({{440, 10}, {660, 10}, {1000, 10}});
  for (size_t join : {4800u, 9600u}) {
    size_t at = join + SYNTH_DELAY_FRAMES;
    // Every half cycle around the join reaches full level: no fade, no dip.
    for (size_t from = at - 240; from < at + 240; from += 24) EXPECT_GT(peak(s, from, from + 60), 6000) << from;
  }
}

TEST(Synth, WaveIsCentredOnZero) {
  for (uint16_t hz : {50, 440, 1000, 3000}) {
    auto s = render({{hz, 100}});
    // Whole cycles from the steady part: their mean is zero.
    size_t frames_per_cycles = static_cast<size_t>(SYNTH_SAMPLE_RATE / std::gcd(static_cast<int>(hz), SYNTH_SAMPLE_RATE));
    size_t n = frames_per_cycles * (38400 / frames_per_cycles);
    double sum = 0;
    for (size_t i = 4800; i < 4800 + n; ++i) sum += s[i];
    EXPECT_LT(std::abs(sum / static_cast<double>(n)), 5.0) << hz;
  }
}

TEST(Synth, NoFrameExceedsThePeakLevel) {
  int loudest = 0;
  for (int hz = 21; hz <= 20000; hz += hz < 1000 ? 31 : 89) {
    auto s = render({{static_cast<uint16_t>(hz), 6}, {static_cast<uint16_t>(20021 - hz), 6}, {0, 3}});
    loudest = std::max(loudest, peak(s, 0, s.size()));
  }
  EXPECT_LE(loudest, SYNTH_PEAK);
  EXPECT_GE(loudest, SYNTH_PEAK * 9 / 10);  // and the level is used, not far below it
}

using Complex = std::complex<double>;

void fft(std::vector<Complex>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const Complex turn = std::polar(1.0, -2 * PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      Complex w = 1;
      for (size_t j = 0; j < len / 2; ++j, w *= turn) {
        Complex u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
      }
    }
  }
}

// Level in dB of each frequency bin of n frames from `from`, through a
// Blackman-Harris window (side lobes 92 dB down).
std::vector<double> spectrum_db(const std::vector<int16_t>& s, size_t from, size_t n) {
  std::vector<Complex> a(n);
  for (size_t i = 0; i < n; ++i) {
    double x = 2 * PI * (static_cast<double>(i) + 0.5) / static_cast<double>(n);
    double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    a[i] = s[from + i] * w;
  }
  fft(a);
  std::vector<double> db(n / 2);
  for (size_t i = 0; i < n / 2; ++i) db[i] = 20 * std::log10(std::abs(a[i]) + 1e-9);
  return db;
}

// Everything a square wave at hz holds below 16 kHz is its odd harmonics;
// anything else there is a folded (aliased) harmonic. They must lie far
// below the weakest harmonic: measured about 98 dB below for 2093 Hz.
TEST(Synth, HighTonesHaveNoAliasesAboveTheFloor) {
  constexpr double FLOOR_DB = 80;
  for (uint16_t hz : {2000, 2093, 4186, 7040}) {
    SCOPED_TRACE(hz);
    auto s = render({{hz, 200}});
    const size_t n = 65536;
    auto db = spectrum_db(s, 20000, n);
    const double bin_hz = static_cast<double>(SYNTH_SAMPLE_RATE) / n;
    double weakest_harmonic = 1e9;
    for (int h = 1; h * hz < 16000; h += 2) {
      auto b = static_cast<size_t>(std::lround(h * hz / bin_hz));
      weakest_harmonic = std::min(weakest_harmonic, *std::max_element(db.begin() + static_cast<long>(b) - 3, db.begin() + static_cast<long>(b) + 4));
    }
    double worst_alias = -1e9;
    for (size_t i = static_cast<size_t>(20 / bin_hz); i < static_cast<size_t>(16000 / bin_hz); ++i) {
      double f = static_cast<double>(i) * bin_hz;
      double nearest = std::round(f / hz);
      bool harmonic = static_cast<long>(nearest) % 2 == 1 && std::abs(f - nearest * hz) < 20 * bin_hz;
      if (!harmonic) worst_alias = std::max(worst_alias, db[i]);
    }
    EXPECT_GT(weakest_harmonic - worst_alias, FLOOR_DB);
  }
}

}  // namespace
