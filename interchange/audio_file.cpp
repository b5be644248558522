// SPDX-License-Identifier: MIT
#include "interchange/audio_file.hpp"

#include <algorithm>
#include <vector>

#include "sound/synth.hpp"

namespace {

constexpr int PIECE_FRAMES = 8192;  // rendered at a time

static_assert(AUDIO_TAIL_FRAMES == SYNTH_FADE_FRAMES + SYNTH_DELAY_FRAMES);

}  // namespace

uint64_t audio_frames(const Notes& notes) {
  return notes_total_ticks(notes) * SYNTH_FRAMES_PER_TICK + AUDIO_TAIL_FRAMES;
}

void audio_render(const Notes& notes, const std::function<bool(std::span<const int16_t>)>& take) {
  SquareSynth synth;
  std::vector<int16_t> piece(PIECE_FRAMES);
  auto render = [&](uint16_t freq_hz, uint64_t frames) {
    while (frames > 0) {
      const int count = static_cast<int>(std::min<uint64_t>(frames, PIECE_FRAMES));
      synth.render_frames(freq_hz, count, piece.data());
      if (!take(std::span<const int16_t>(piece.data(), static_cast<size_t>(count)))) return false;
      frames -= static_cast<uint64_t>(count);
    }
    return true;
  };
  // As the speaker feeds the device: tones of no ticks are skipped, and once
  // the last tone is handed over the device takes silence.
  for (const Note& note : notes) {
    if (!render(note.freq_hz, static_cast<uint64_t>(note.ticks) * SYNTH_FRAMES_PER_TICK)) return;
  }
  render(0, AUDIO_TAIL_FRAMES);
}
