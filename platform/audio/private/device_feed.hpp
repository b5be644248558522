// SPDX-License-Identifier: MIT
#pragma once
// What SDL's callback works with, and nothing more: the tones handed to it,
// the synthesiser that renders them, and what it counts for the speaker
// waiting on it and for the keeper that judges the device. The callback takes
// no lock: every field here is its own or an atomic.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/audio/private/tone_queue.hpp"
#include "sound/synth.hpp"

// 128 frames, 2.7 ms: a key's note is in the buffer the device asks for
// next and reaches the speaker one buffer later, well within 10 ms. A device
// that does not keep up with buffers that small (its callbacks come more
// than a buffer late, the device running dry and the sound breaking, more
// than once in LATE_TOLERATED_PER buffers) is opened with 256 frames the
// next time, 5.3 ms: a little later to the ear, but whole. A callback late
// once in a long while is the machine pausing every thread for a moment,
// which buffers twice as large do not hide either.
inline constexpr int SHORT_BUFFER_FRAMES = 128;
inline constexpr int SAFE_BUFFER_FRAMES = 256;
inline constexpr uint64_t LATE_TOLERATED_PER = 1000;

using AudioClock = std::chrono::steady_clock;

// A readable file while something the speaker waits for has changed: the
// device took sound, or the keeper changed the device's state.
class Progress {
 public:
  Progress();
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  int fd() const { return fd_; }
  void tell();   // from any thread; never blocks
  void drain();  // forgets what was told, once it has been looked at
  // Waits until something is told or the clock reaches `until`; false when
  // the time is up. Endings do not cut it short.
  bool wait_until(AudioClock::time_point until);

 private:
  const int fd_;
};

struct DeviceFeed {
  ToneQueue queue;
  Progress progress;
  // Made by the keeper before the device first opens (its tables take a
  // moment to compute, which the first screen does not wait for); used by the
  // callback alone from then on.
  std::unique_ptr<SquareSynth> synth;

  // Set by the keeper as the device opens; read by the callback.
  std::atomic<int> buffer_frames{SHORT_BUFFER_FRAMES};  // of the device, open or next opened

  // Counted by the callback (the keeper sets them before the device first
  // calls back after an open).
  std::atomic<uint64_t> frames_taken{0};      // frames handed to the device so far
  std::atomic<AudioClock::rep> last_taken{};  // when the device last took a buffer
  std::atomic<AudioClock::rep> last_sound{};  // when it last took a tone's frames (or opened)
  std::atomic<uint64_t> buffers_since_open{0};  // callbacks of the device as now open
  std::atomic<uint64_t> late_since_open{0};     // of them, those more than a buffer late

  // What the speaker waits for; the callback tells it once that has come:
  // the queue down to this many frames, or this many frames taken in all.
  std::atomic<int64_t> wake_at_left{-1};
  std::atomic<uint64_t> wake_at_taken{UINT64_MAX};

  // The device, open, is about to call back for the first time.
  void opened(AudioClock::time_point now);
  // The device did not keep up while it was open.
  bool ran_dry() const { return late_since_open * LATE_TOLERATED_PER > buffers_since_open; }
};

inline AudioClock::time_point audio_time(const std::atomic<AudioClock::rep>& at) {
  return AudioClock::time_point(AudioClock::duration(at.load()));
}

// SDL's callback; its userdata is the DeviceFeed.
void SDLCALL device_callback(void* userdata, Uint8* stream, int length);
