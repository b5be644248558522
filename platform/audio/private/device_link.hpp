// SPDX-License-Identifier: MIT
#pragma once
// The device's lifetime, as the speaker (on the program's thread) and the
// keeper of the device (a thread of its own, which makes every SDL call, so
// that none of them can hold up the program) share it. SDL's callback never
// touches it: it has the feed alone. The keeper holds the link too, so it
// outlives a speaker whose device is stuck in its driver.
#include <SDL.h>

#include <condition_variable>
#include <mutex>

#include "platform/audio/audio.hpp"
#include "platform/audio/private/device_feed.hpp"
#include "platform/audio/private/sdl_audio_calls.hpp"

enum class DeviceState {
  closed,   // not open: at start, and after a rest
  opening,  // the keeper is opening it
  open,     // SDL calls back for sound
  closing,  // the keeper is closing it after a rest
  none,     // none could be opened, or it stopped taking sound: silence for the rest of the run
};

struct DeviceLink {
  explicit DeviceLink(SoundDeviceTimes t) : times(t) {}

  const SoundDeviceTimes times;
  DeviceFeed feed;  // the callback's, and the speaker's side of the queue

  std::mutex mutex;                     // guards everything below
  std::condition_variable keeper_wake;  // something for the keeper to do
  DeviceState state = DeviceState::closed;
  bool open_asked = false;              // the speaker wants the device open
  bool finish = false;                  // the speaker is gone: close the device and stop
  bool keeper_running = false;          // the keeper's thread has been started
  bool keeper_done = false;             // it has closed what it opened and stopped
  bool keeper_in_driver = false;        // it is opening or closing the device, which may never return
  AudioClock::time_point in_driver_since{};  // since when
  const SdlAudioCalls* sdl = nullptr;   // once the keeper has loaded SDL
  SDL_AudioDeviceID device = 0;
  AudioClock::time_point asked_at{};    // when the device was last asked to open
  bool speaker_waiting = false;         // the speaker waits for the device or the keeper
  bool ran_dry = false;                 // it did not keep up: open with safe buffers next time

  // The keeper runs an open or close of the device with the lock let go.
  template <typename Call>
  auto in_driver(std::unique_lock<std::mutex>& lock, Call call) {
    keeper_in_driver = true;
    in_driver_since = AudioClock::now();
    struct Relock {
      DeviceLink& link;
      std::unique_lock<std::mutex>& lock;
      ~Relock() {
        lock.lock();
        link.keeper_in_driver = false;
      }
    } relock{*this, lock};
    lock.unlock();
    return call();
  }
  // The keeper has been opening or closing the device for longer than any
  // device takes: its driver is stuck.
  bool stuck_in_driver() const {
    return keeper_in_driver && AudioClock::now() >= in_driver_since + times.give_up;
  }
  // The buffer the device takes, or will take when next opened.
  int buffer_frames() const {
    return state == DeviceState::open ? feed.buffer_frames.load() : ran_dry ? SAFE_BUFFER_FRAMES : SHORT_BUFFER_FRAMES;
  }
};

// The keeper: opens the device when asked, closes it after a rest or at the
// end, and silences one that stopped taking sound. It sleeps between. Runs
// on a thread of its own, started by the speaker when it first asks.
void keep_device(std::shared_ptr<DeviceLink> link);
