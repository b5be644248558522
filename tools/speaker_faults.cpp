// SPDX-License-Identifier: MIT
// speaker-faults: how well the speaker keeps time when the sound device is
// missing or goes away part of the way through a song. Prints, for each
// case, the measured time of the whole song against its nominal time.
//   speaker-faults [SECONDS]   (the song's length, 10 by default)
// Uses SDL's dummy driver, which takes sound in real time without a sound card.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/audio/audio.hpp"

namespace {

constexpr uint16_t TICKS_PER_NOTE = 25;

using Clock = std::chrono::steady_clock;

// Plays notes notes of TICKS_PER_NOTE ticks; before note stop_at (if any) the
// device stops taking sound. Returns measured / nominal time.
double play(DeviceSpeaker& speaker, int notes, int stop_at) {
  const auto start = Clock::now();
  for (int i = 0; i < notes; ++i) {
    if (i == stop_at) audio_device_stop(speaker);
    speaker.tone(static_cast<uint16_t>(i % 2 ? 440 : 30000), TICKS_PER_NOTE);
  }
  const double measured = std::chrono::duration<double>(Clock::now() - start).count();
  return measured / (notes * TICKS_PER_NOTE / 100.0);
}

void report(const char* what, int notes, double ratio) {
  const double nominal = notes * TICKS_PER_NOTE / 100.0;
  std::printf("%-44s nominal %6.2f s  measured / nominal %.4f  (%+.3f s)\n", what, nominal, ratio,
              (ratio - 1.0) * nominal);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const int notes = static_cast<int>(seconds * 100 / TICKS_PER_NOTE);

  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<DeviceSpeaker> silent = audio_open();
  report("no device at start (silent speaker)", notes, play(*silent, notes, -1));
  silent.reset();

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<DeviceSpeaker> device = audio_open_device();
  if (!device) {
    std::printf("SDL's dummy driver is missing: no device cases\n");
    return 1;
  }
  report("dummy device throughout", notes, play(*device, notes, -1));
  device.reset();

  device = audio_open_device();
  report("dummy device gone after a fifth of the song", notes, play(*device, notes, notes / 5));
  device.reset();

  // One long tone during which the device goes: the tone keeps its length.
  device = audio_open_device();
  const auto start = Clock::now();
  device->tone(440, 100);
  audio_device_stop(*device);
  device->tone(440, 500);
  const double measured = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-44s nominal %6.2f s  measured / nominal %.4f  (%+.3f s)\n", "device gone 1 s into 6 s of tones", 6.0,
              measured / 6.0, measured - 6.0);
  return 0;
}
