// SPDX-License-Identifier: MIT
#pragma once
// What the tests, the tools and the benchmarks ask of the sound device beyond
// what a program does: open it now and insist on it, stop it as a broken one
// stops, and look at how it is kept. The programs use audio.hpp alone.
#include <cstdint>
#include <memory>

#include "platform/audio/audio.hpp"

// The speaker of audio_open, with its device opened now and waited for (at
// most times.give_up); empty when no device opens. after_device takes over the
// tones that come once the device has gone away.
std::unique_ptr<DeviceSpeaker> audio_open_device(SoundDeviceTimes times = {});
std::unique_ptr<DeviceSpeaker> audio_open_device(std::unique_ptr<Speaker> after_device, SoundDeviceTimes times = {});

// The device under the speaker stops taking sound, as one that is unplugged
// or hangs does; the speaker must go on keeping time without it.
void audio_device_stop(DeviceSpeaker& speaker);

// The sound device under the speaker as it is now.
struct DeviceStatus {
  bool open = false;      // held open (it closes after a rest)
  int buffer_frames = 0;  // of each buffer it takes, or will take when next opened
  // Buffers it took while open (the last time, when closed), and of them
  // those asked for more than a buffer late.
  uint64_t buffers = 0;
  uint64_t late_buffers = 0;
  int64_t queued_frames = 0;  // handed to the speaker and not yet to the device
};
DeviceStatus audio_device_status(DeviceSpeaker& speaker);
