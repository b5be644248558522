// SPDX-License-Identifier: MIT
#include "sound/synth.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
// Where the band-limited step stops passing sound: harmonics up to here keep
// their level, and what lies above half the sample rate cannot fold back
// into the audible range.
constexpr double CUTOFF_HZ = 20000.0;
// Level of the wave between edges. The band-limited square overshoots its
// edges (by up to 4 / pi when only the fundamental is left, near the top of
// the range); this keeps every sample within SYNTH_PEAK.
constexpr double LEVEL = 6400.0;

// Blackman-Harris window over -1 to 1: its side lobes lie about 92 dB down,
// which keeps folded harmonics far below the tone.
double window(double x) {
  return 0.35875 + 0.48829 * std::cos(PI * x) + 0.14128 * std::cos(2 * PI * x) + 0.01168 * std::cos(3 * PI * x);
}

}  // namespace

SquareSynth::SquareSynth() {
  // The step is the running integral of a windowed sinc, sampled at
  // TABLE_STEPS points per frame from -half width to +half width and scaled
  // to end at exactly 1.
  constexpr int W = SYNTH_EDGE_HALF_WIDTH;
  const int points = 2 * W * TABLE_STEPS;
  const double cutoff = CUTOFF_HZ / SYNTH_SAMPLE_RATE;  // cycles per frame
  step_table_.assign(static_cast<size_t>(points) + 2, 0.0f);
  std::vector<double> sum(static_cast<size_t>(points) + 1, 0.0);
  for (int i = 0; i < points; ++i) {
    double u = -W + (i + 0.5) / TABLE_STEPS;  // midpoint of the slice
    double x = 2 * cutoff * u;
    double sinc = x == 0 ? 1.0 : std::sin(PI * x) / (PI * x);
    sum[static_cast<size_t>(i) + 1] = sum[static_cast<size_t>(i)] + 2 * cutoff * sinc * window(u / W);
  }
  for (int i = 0; i <= points; ++i) step_table_[static_cast<size_t>(i)] = static_cast<float>(sum[static_cast<size_t>(i)] / sum[static_cast<size_t>(points)]);
  step_table_[static_cast<size_t>(points) + 1] = 1.0f;  // guard for interpolation at the very end
}

void SquareSynth::add_edge(double offset, double step) {
  // Each frame near the edge gets the difference between the band-limited
  // step and the ideal step that the plain wave already holds. The edge lies
  // `offset` (0 to 1] after the frame being computed; distances are counted
  // from that frame in whole frames plus one shared fraction, so a frame
  // before the edge is never mistaken for one after it.
  constexpr int W = SYNTH_EDGE_HALF_WIDTH;
  offset = std::clamp(offset, 1e-12, 1.0);
  const double first = (1.0 - offset) * TABLE_STEPS;  // table position of the frame W - 1 before
  const auto base = static_cast<size_t>(first);
  const auto frac = static_cast<float>(first - static_cast<double>(base));
  const auto amount = static_cast<float>(step);
  for (int k = 1 - W; k <= W; ++k) {
    const size_t i = base + static_cast<size_t>(k - 1 + W) * TABLE_STEPS;
    const float band_limited = step_table_[i] + frac * (step_table_[i + 1] - step_table_[i]);
    const float ideal = k >= 1 ? 1.0f : 0.0f;  // the plain wave has stepped from the next frame on
    wave_[(frame_ + k) & (RING - 1)] += amount * (band_limited - ideal);
  }
}

int16_t SquareSynth::next_frame(uint16_t freq_hz) {
  bool audible = synth_audible(freq_hz);
  if (audible) {
    phase_step_ = static_cast<double>(freq_hz) / SYNTH_SAMPLE_RATE;
    if (fade_ < SYNTH_FADE_FRAMES) ++fade_;
  } else if (fade_ > 0) {
    --fade_;  // the last sounding pitch goes on while it fades out
  }

  const int slot = static_cast<int>(frame_ & (RING - 1));
  wave_[slot] += phase_ < 0.5 ? 1.0f : -1.0f;
  gain_[slot] = fade_ == SYNTH_FADE_FRAMES ? 1.0f
                : fade_ == 0                ? 0.0f
                                            : static_cast<float>(0.5 - 0.5 * std::cos(PI * fade_ / SYNTH_FADE_FRAMES));

  // In silence the wave holds still: the phase picks up where it stopped.
  if (fade_ > 0) {
    double next = phase_ + phase_step_;
    if (phase_ < 0.5 && next >= 0.5) add_edge((0.5 - phase_) / phase_step_, -2.0);
    if (next >= 1.0) {
      add_edge((1.0 - phase_) / phase_step_, 2.0);
      next -= 1.0;
    }
    phase_ = next;
  }

  // No later edge reaches back as far as this frame: it is complete.
  const int done = static_cast<int>((frame_ - SYNTH_DELAY_FRAMES) & (RING - 1));
  double value = wave_[done] * gain_[done] * LEVEL;
  wave_[done] = 0.0f;
  gain_[done] = 0.0f;
  ++frame_;
  value = std::clamp(value, -static_cast<double>(SYNTH_PEAK), static_cast<double>(SYNTH_PEAK));
  return static_cast<int16_t>(std::lround(value));
}

void SquareSynth::render_frames(uint16_t freq_hz, int frame_count, int16_t* out) {
  for (int i = 0; i < frame_count; ++i) out[i] = next_frame(freq_hz);
}

void SquareSynth::render(uint16_t freq_hz, uint16_t ticks, std::vector<int16_t>& out) {
  const size_t start = out.size();
  const int frames = ticks * SYNTH_FRAMES_PER_TICK;
  out.resize(start + static_cast<size_t>(frames));
  render_frames(freq_hz, frames, out.data() + start);
}
