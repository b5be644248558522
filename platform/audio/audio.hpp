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
//
// The rooms behind it (private/, for this folder alone): the keeper thread
// that opens, rests and closes the device (keeper.cpp), the queue that hands
// tones to SDL's callback (tone_queue.cpp) and the callback itself
// (device_feed.cpp), the speaker's waits on the program's thread
// (speaker.cpp), the error stream set aside while SDL opens a device
// (quiet_errors.cpp), and the way out of a process that left a device to its
// driver (leaving.cpp). Tests, tools and benchmarks reach further through
// private/device_hooks.hpp.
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

// The speaker of the sound device. prepare() starts opening the device, if
// it is not open, without waiting for it: the user has begun something that
// sounds, and the first note should find it ready.
class DeviceSpeaker : public Speaker {};

// The program's speaker. Nothing of the sound system is loaded or opened
// until prepare() or the first tone; without a sound device, after_device
// keeps the time (the timed silent speaker by default). Never fails.
std::unique_ptr<DeviceSpeaker> audio_open(SoundDeviceTimes times = {});
std::unique_ptr<DeviceSpeaker> audio_open(std::unique_ptr<Speaker> after_device, SoundDeviceTimes times = {});

// A sound device that stopped taking sound, or never finished opening, was
// left to its driver in this process. Its driver may hold written sound
// that the end of the process (exit) would wait to hand over for ever.
bool audio_device_abandoned();
// The last call of a program's main(), once everything of its own is put
// back: returns code, or, when a device was abandoned, ends the process at
// once with it (standard output and error written out first).
int audio_leave(int code);
