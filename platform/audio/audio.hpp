#pragma once
// The speaker: the machine's sound device, or a silent speaker that keeps the
// same time when there is none.
#include <memory>

#include "console/devices.hpp"

// How the sound stream is named to the desktop's mixer.
inline constexpr const char* AUDIO_APP_NAME = "Staverly";
inline constexpr const char* AUDIO_STREAM_NAME = "Melody";

// Opens the speaker once, before the screen is drawn. Never fails: without a
// sound device the program keeps its time in silence.
std::unique_ptr<Speaker> audio_open();

// The sound device alone; empty when it cannot be opened. SDL's environment
// chooses the device (SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE records
// exactly what is played: 48000 Hz, mono, signed 16-bit little-endian).
std::unique_ptr<Speaker> audio_open_device();
// The same, with the speaker that takes over the tones that come once the
// device has gone away (the timed silent speaker above).
std::unique_ptr<Speaker> audio_open_device(std::unique_ptr<Speaker> after_device);

// The device under a speaker from audio_open_device stops taking sound, as
// one that is unplugged or hangs does; the speaker must go on keeping time
// without it. Other speakers are left as they are.
void audio_device_stop(Speaker& device_speaker);
