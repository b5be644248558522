// SPDX-License-Identifier: MIT
#pragma once
// The square-wave synthesiser behind the speaker: turns tones into 48000 Hz
// mono 16-bit samples. It has no device of its own, so what it renders is the
// exact sound the speaker plays.
//
// - A tone of n ticks is exactly n x 480 frames, so a song never drifts.
// - One phase runs across all tones: consecutive notes join without a jump
//   in the wave (legato), which keeps fast passages clean.
// - Edges are band-limited with a windowed-sinc step, so high notes do not
//   fold back as inharmonic whistles.
// - Pitches the ear cannot hear (a rest at 30000 Hz, 0, anything below 21 Hz
//   or above 20000 Hz) are silence of the same length.
// - Sound fades in over a millisecond and a half where it starts after
//   silence and fades out over the same time into the silence that follows;
//   between sounding notes there is no fade.
// - Output runs SYNTH_DELAY_FRAMES behind the wave (two thirds of a millisecond):
//   the band-limited edge needs that much of what follows it.
#include <cstdint>
#include <vector>

inline constexpr int SYNTH_SAMPLE_RATE = 48000;
inline constexpr int SYNTH_FRAMES_PER_TICK = SYNTH_SAMPLE_RATE / 100;  // a tick is 10 ms
inline constexpr int SYNTH_PEAK = 8192;            // no sample exceeds this (about -12 dBFS)
inline constexpr uint16_t SYNTH_LOWEST_HZ = 21;     // below: silence
inline constexpr uint16_t SYNTH_HIGHEST_HZ = 20000; // above: silence
inline constexpr int SYNTH_FADE_FRAMES = 72;        // 1.5 ms
inline constexpr int SYNTH_EDGE_HALF_WIDTH = 32;    // frames on each side of an edge
inline constexpr int SYNTH_DELAY_FRAMES = SYNTH_EDGE_HALF_WIDTH;

// True when freq_hz is sounded; false when it is kept as silence.
constexpr bool synth_audible(uint16_t freq_hz) { return freq_hz >= SYNTH_LOWEST_HZ && freq_hz <= SYNTH_HIGHEST_HZ; }

class SquareSynth {
 public:
  SquareSynth();

  // Appends the ticks x 480 frames of one tone to out.
  void render(uint16_t freq_hz, uint16_t ticks, std::vector<int16_t>& out);
  // Writes the next frame_count frames of a tone at freq_hz to out. Pieces of
  // the same frequency written one after another are one unbroken tone.
  void render_frames(uint16_t freq_hz, int frame_count, int16_t* out);

 private:
  static constexpr int RING = 128;  // frames of wave held back; a power of two above 2 x half width
  static constexpr int TABLE_STEPS = 512;  // table points per frame of the edge's correction

  void add_edge(double offset, double step);  // a step of the wave `offset` frames after frame_
  int16_t next_frame(uint16_t freq_hz);
  static_assert(RING > 2 * SYNTH_EDGE_HALF_WIDTH + 1 && (RING & (RING - 1)) == 0);

  std::vector<float> step_table_;  // the band-limited unit step over 2 x half width frames
  float wave_[RING] = {};          // the wave by frame, edge corrections added as they come
  float gain_[RING] = {};          // fade level of each frame of wave_
  int64_t frame_ = 0;              // frame of the wave computed next
  double phase_ = 0.0;             // cycles, 0 to 1; the first half is high
  double phase_step_ = 0.0;        // cycles per frame of the frequency sounding or fading out
  int fade_ = 0;                   // 0 silent to SYNTH_FADE_FRAMES full level
};
