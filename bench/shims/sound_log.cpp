// SPDX-License-Identifier: MIT
// Loaded before a program (LD_PRELOAD), this watches the sound device it
// opens through SDL: it wraps the device's callback and appends to the file
// named by STAVERLY_SOUND_LOG one line per event, times on the monotonic
// clock in nanoseconds:
//   open NS FRAMES RATE     a device opened, with its buffer and rate
//   sound NS OFFSET         a buffer holding sound after a silent one: when its
//                           callback began, and the frame where sound begins
//   late NS GAP             a callback that came more than a buffer after it
//                           was due (GAP: nanoseconds since the one before)
//   close NS CALLBACKS LATE the device closed: callbacks and late ones
// The sound bench reads how soon a key's note reaches the device, and
// whether the device was kept fed.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using OpenDevice = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
using CloseDevice = void (*)(SDL_AudioDeviceID);

struct Watched {
  SDL_AudioCallback callback = nullptr;  // the program's own
  void* userdata = nullptr;
  SDL_AudioDeviceID id = 0;
  long long period_ns = 0;    // one buffer's worth of sound
  long long last_start = 0;   // when the previous callback began
  bool was_silent = true;     // the previous buffer held only silence
  long long callbacks = 0;
  long long late = 0;
};

Watched watched;
int log_fd = -2;  // -2: not opened yet, -1: no log asked for

long long now_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void note(const char* format, ...) {
  if (log_fd == -2) {
    const char* path = std::getenv("STAVERLY_SOUND_LOG");
    log_fd = path == nullptr ? -1 : open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  }
  if (log_fd < 0) return;
  char line[128];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0 && write(log_fd, line, static_cast<size_t>(n)) < 0) {
    // Nothing to do: the bench then finds no line and says so.
  }
}

void SDLCALL watching_callback(void*, Uint8* stream, int length) {
  const long long start = now_ns();
  if (watched.last_start != 0 && start - watched.last_start > 2 * watched.period_ns) {
    ++watched.late;
    note("late %lld %lld\n", start, start - watched.last_start);
  }
  watched.last_start = start;
  ++watched.callbacks;
  watched.callback(watched.userdata, stream, length);
  const auto* samples = reinterpret_cast<const int16_t*>(stream);
  const int frames = length / static_cast<int>(sizeof(int16_t));
  int first = 0;
  while (first < frames && samples[first] == 0) ++first;
  if (first < frames && watched.was_silent) note("sound %lld %d\n", start, first);
  watched.was_silent = first == frames;
}

}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  static auto real = reinterpret_cast<OpenDevice>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  if (real == nullptr) return 0;
  // Only a 16-bit mono output device with a callback is watched: the one the
  // program opens.
  if (iscapture != 0 || desired == nullptr || desired->callback == nullptr || desired->channels != 1 ||
      SDL_AUDIO_BITSIZE(desired->format) != 16) {
    return real(device, iscapture, desired, obtained, allowed_changes);
  }
  watched = Watched{};
  watched.callback = desired->callback;
  watched.userdata = desired->userdata;
  SDL_AudioSpec wrapped = *desired;
  wrapped.callback = watching_callback;
  wrapped.userdata = nullptr;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = real(device, iscapture, &wrapped, &have, allowed_changes);
  if (obtained != nullptr) *obtained = have;
  if (id != 0) {
    watched.id = id;
    watched.period_ns = static_cast<long long>(have.samples) * 1000000000LL / have.freq;
    note("open %lld %d %d\n", now_ns(), have.samples, have.freq);
  }
  return id;
}

extern "C" void SDL_CloseAudioDevice(SDL_AudioDeviceID id) {
  static auto real = reinterpret_cast<CloseDevice>(dlsym(RTLD_NEXT, "SDL_CloseAudioDevice"));
  if (real != nullptr) real(id);
  if (id != 0 && id == watched.id) {
    note("close %lld %lld %lld\n", now_ns(), watched.callbacks, watched.late);
    watched.id = 0;
  }
}
