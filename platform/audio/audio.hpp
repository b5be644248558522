// SPDX-License-Identifier: MIT
#pragma once
// The speaker: the machine's sound device, or a silent speaker that keeps the
// same time when there is none.
//
// SDL's environment chooses the device (SDL_AUDIODRIVER=disk with
// SDL_DISKAUDIOFILE records exactly what is played: 48000 Hz, mono, signed
// 16-bit little-endian). The device is opened on a thread of its own, so the
// program never waits for it to open (SDL probing its drivers, a sound server
// that does not answer) longer than the first tone must: keys typed meanwhile
// sound once it is open, in order.
#include <chrono>
#include <memory>

#include "console/devices.hpp"

// How the sound stream is named to the desktop's mixer.
inline constexpr const char* AUDIO_APP_NAME = "Staverly";
inline constexpr const char* AUDIO_STREAM_NAME = "Melody";

// How the sound device is kept. The program uses the defaults; tests
// shorten them.
struct SoundDeviceTimes {
  // A device that has not opened this long after it was asked for, or that
  // takes no sound for this long, is given up: the program goes on in
  // silence for the rest of its run rather than hang.
  std::chrono::milliseconds give_up{2000};
  // After this long without sound the device is closed, so that nothing of it
  // wakes while the user thinks; the next tone opens it again.
  std::chrono::milliseconds rest{15000};
};

class DeviceSpeaker : public Speaker {
 public:
  // Starts opening the sound device, if it is not open, without waiting for
  // it: the user has begun, and the first note should find it ready.
  virtual void prepare() = 0;
};

// The program's speaker. Nothing of the sound system is loaded or opened
// until prepare() or the first tone; without a sound device, after_device
// keeps the time (the timed silent speaker by default). Never fails.
std::unique_ptr<DeviceSpeaker> audio_open(SoundDeviceTimes times = {});
std::unique_ptr<DeviceSpeaker> audio_open(std::unique_ptr<Speaker> after_device, SoundDeviceTimes times = {});

// The same, opened now and waited for (at most times.give_up); empty when no
// device opens. after_device takes over the tones that come once the device
// has gone away.
std::unique_ptr<DeviceSpeaker> audio_open_device(SoundDeviceTimes times = {});
std::unique_ptr<DeviceSpeaker> audio_open_device(std::unique_ptr<Speaker> after_device, SoundDeviceTimes times = {});

// The device under the speaker stops taking sound, as one that is unplugged
// or hangs does; the speaker must go on keeping time without it.
void audio_device_stop(DeviceSpeaker& speaker);

// A sound device that stopped taking sound, or never finished opening, was
// left to its driver in this process. Its driver may hold written sound
// that the end of the process (exit) would wait to hand over for ever.
bool audio_device_abandoned();
// The last call of a program's main(), once everything of its own is put
// back: returns code, or, when a device was abandoned, ends the process at
// once with it (standard output and error written out first).
int audio_leave(int code);

// The sound device under the speaker as it is now.
struct DeviceStatus {
  bool open = false;      // held open (it closes after a rest)
  int buffer_frames = 0;  // of each buffer it takes, or will take when next opened
  // Buffers it took while open (the last time, when closed), and of them
  // those asked for more than a buffer late.
  uint64_t buffers = 0;
  uint64_t late_buffers = 0;
};
DeviceStatus audio_device_status(DeviceSpeaker& speaker);
