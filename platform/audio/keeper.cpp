// SPDX-License-Identifier: MIT
// The keeper of the sound device: the one thread that makes SDL's calls,
// which may take long or never return (SDL probing its drivers, a sound
// server that does not answer), so that none of them holds up the program.
#include <memory>

#include "platform/audio/private/device_link.hpp"
#include "platform/audio/private/leaving.hpp"
#include "platform/audio/private/quiet_errors.hpp"

namespace {

void SDLCALL discard_log(void*, int, SDL_LogPriority, const char*) {}

// Opens the device with buffers of buffer_frames, paused; 0 when none opens.
SDL_AudioDeviceID open_device(DeviceLink& link, int buffer_frames) {
  if (!link.feed.synth) link.feed.synth = std::make_unique<SquareSynth>();
  ErrorsSilenced quiet;
  const SdlAudioCalls* sdl = sdl_audio_calls();
  if (sdl == nullptr) return 0;
  {
    std::lock_guard lock(link.mutex);
    link.sdl = sdl;
  }
  // The program's own handlers end it on SIGINT and SIGTERM; SDL's would
  // only post a quit event that nothing reads.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The desktop's mixer lists the stream under the program's name instead of
  // "SDL Application"; the user's SDL_AUDIO_DEVICE_* variables still win.
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, AUDIO_APP_NAME);
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, AUDIO_STREAM_NAME);
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "Music");
  sdl->LogSetOutputFunction(discard_log, nullptr);
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = SYNTH_SAMPLE_RATE;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  want.samples = static_cast<Uint16>(buffer_frames);
  want.callback = device_callback;
  want.userdata = &link.feed;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts if the hardware differs, so what is
  // played (and recorded) is always this format.
  const SDL_AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  link.feed.buffer_frames = have.samples;
  return device;
}

void close_device(const SdlAudioCalls& sdl, SDL_AudioDeviceID device) {
  ErrorsSilenced quiet;
  sdl.CloseAudioDevice(device);
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

void keep_device(std::shared_ptr<DeviceLink> owner) {
  DeviceLink& link = *owner;
  std::unique_lock lock(link.mutex);
  for (;;) {
    switch (link.state) {
      case DeviceState::closed:
        if (link.finish) break;
        if (!link.open_asked) {
          link.keeper_wake.wait(lock);
          continue;
        }
        link.state = DeviceState::opening;
        {
          const int buffer_frames = link.ran_dry ? SAFE_BUFFER_FRAMES : SHORT_BUFFER_FRAMES;
          const SDL_AudioDeviceID device = link.in_driver(lock, [&] { return open_device(link, buffer_frames); });
          link.open_asked = false;
          link.device = device;
          if (link.state == DeviceState::none || link.finish) {
            // Given up while it was opening, or no longer wanted.
            if (device != 0) {
              link.device = 0;
              link.in_driver(lock, [&] { return close_device(*link.sdl, device); });
            }
            if (link.state == DeviceState::opening) link.state = DeviceState::closed;
          } else if (device == 0) {
            link.state = DeviceState::none;
          } else {
            link.state = DeviceState::open;
            // Opened paused: SDL calls back only from here on.
            link.feed.opened(AudioClock::now());
            lock.unlock();
            link.sdl->PauseAudioDevice(device, 0);
            lock.lock();
          }
        }
        link.feed.progress.tell();
        continue;
      case DeviceState::open: {
        const auto rest_over = audio_time(link.feed.last_sound) + link.times.rest;
        const bool resting = link.feed.queue.empty() && !link.speaker_waiting && AudioClock::now() >= rest_over;
        if (!link.finish && !resting) {
          link.keeper_wake.wait_until(lock, rest_over);
          continue;
        }
        link.state = DeviceState::closing;
        if (link.feed.ran_dry()) link.ran_dry = true;
        const SDL_AudioDeviceID device = link.device;
        link.device = 0;
        link.in_driver(lock, [&] { return close_device(*link.sdl, device); });
        link.state = DeviceState::closed;
        link.feed.progress.tell();
        continue;
      }
      case DeviceState::none:
        if (link.device != 0) {
          // It stopped taking sound: its driver may be stuck, and closing it
          // would wait for that for ever. Silenced, it no longer calls back,
          // and is left to the end of the process.
          const SDL_AudioDeviceID device = link.device;
          link.device = 0;
          audio_mark_abandoned();
          lock.unlock();
          link.sdl->PauseAudioDevice(device, 1);
          lock.lock();
          continue;
        }
        if (link.finish) break;
        link.keeper_wake.wait(lock);
        continue;
      case DeviceState::opening:
      case DeviceState::closing:
        break;  // the keeper's own states: never seen here
    }
    break;
  }
  // What SDL keeps for each thread that calls it (its error message) would
  // outlive this one.
  if (link.sdl != nullptr) link.sdl->TLSCleanup();
  link.keeper_done = true;
  link.feed.progress.tell();
}
