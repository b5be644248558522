// SPDX-License-Identifier: MIT
// Loaded before a program (LD_PRELOAD), this stands in for the sound device
// the program opens through SDL: a sink that takes one buffer after another
// at exactly the pace of real time, as a sound card's clock does, and listens
// to what it takes for dropouts (the program's queue run dry in the middle of
// its notes). SDL itself still starts (the bench chooses its dummy driver);
// only the program's 16-bit mono output device is replaced.
//
// The sink's thread asks for real-time priority, as SDL's thread of a device
// does, so that a busy machine holds up the program rather than the sink;
// should it still be late, it catches up at once, as a device playing from
// its own clock would have gone on meanwhile.
//
// It appends to the file named by STAVERLY_SINK_LOG, when the device closes:
//   gap FRAME LENGTH         silence of LENGTH frames between two sounds,
//                            starting FRAME frames after the device opened
//   played FRAMES NS LATE FIRST LAST
//                            frames taken in all, over how many nanoseconds,
//                            how often the sink itself was more than a buffer
//                            late, and the frames where sound was first and
//                            last heard
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using OpenDevice = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
using CloseDevice = void (*)(SDL_AudioDeviceID);
using PauseDevice = void (*)(SDL_AudioDeviceID, int);

// A device number SDL never gives out first.
constexpr SDL_AudioDeviceID SINK_ID = 0x5171;
// A sample this close to zero is silence; a square wave passes through it in
// a few samples only.
constexpr int QUIET_LEVEL = 64;
// A run of silence this long between two sounds is a dropout (under 1 ms).
constexpr long long GAP_FRAMES = 32;

long long now_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Gap {
  long long at;
  long long frames;
};

struct Sink {
  SDL_AudioCallback callback = nullptr;
  void* userdata = nullptr;
  int frames = 0;
  int rate = 0;
  std::thread thread;
  std::atomic<bool> running{false};
  std::atomic<bool> paused{true};
  // What the sink heard, written by its thread alone.
  long long taken = 0;
  long long late = 0;
  long long began_ns = 0;
  long long ended_ns = 0;
  bool sounded = false;  // sound has been heard since the device opened
  long long first_sound = 0;
  long long last_sound = 0;
  long long quiet = 0;   // silent frames since the last sound
  std::vector<Gap> gaps;
};

Sink sink;

void listen(const int16_t* samples, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (samples[i] > -QUIET_LEVEL && samples[i] < QUIET_LEVEL) {
      ++sink.quiet;
      continue;
    }
    if (sink.sounded && sink.quiet >= GAP_FRAMES) sink.gaps.push_back({sink.taken + i - sink.quiet, sink.quiet});
    if (!sink.sounded) sink.first_sound = sink.taken + i;
    sink.last_sound = sink.taken + i;
    sink.sounded = true;
    sink.quiet = 0;
  }
}

void run_sink() {
  std::vector<int16_t> buffer(static_cast<size_t>(sink.frames));
  const long long period_ns = static_cast<long long>(sink.frames) * 1000000000LL / sink.rate;
  sched_param param{};
  param.sched_priority = 10;
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);  // where granted
  sink.began_ns = now_ns();
  for (long long k = 0; sink.running; ++k) {
    // Buffer k is due k buffers after the start, on the clock's own count.
    const long long due = sink.began_ns + k * sink.frames * 1000000000LL / sink.rate;
    const timespec at{static_cast<time_t>(due / 1000000000LL), static_cast<long>(due % 1000000000LL)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    if (now_ns() - due > period_ns) ++sink.late;
    if (sink.paused) {
      std::fill(buffer.begin(), buffer.end(), 0);
    } else {
      sink.callback(sink.userdata, reinterpret_cast<Uint8*>(buffer.data()), sink.frames * 2);
    }
    listen(buffer.data(), sink.frames);
    sink.taken += sink.frames;
  }
  sink.ended_ns = now_ns();
}

void report() {
  const char* path = std::getenv("STAVERLY_SINK_LOG");
  if (path == nullptr) return;
  FILE* log = std::fopen(path, "a");
  if (log == nullptr) return;
  for (const Gap& gap : sink.gaps) std::fprintf(log, "gap %lld %lld\n", gap.at, gap.frames);
  std::fprintf(log, "played %lld %lld %lld %lld %lld\n", sink.taken, sink.ended_ns - sink.began_ns, sink.late,
               sink.first_sound, sink.last_sound);
  std::fclose(log);
}

}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  if (iscapture != 0 || desired == nullptr || desired->callback == nullptr || desired->channels != 1 ||
      desired->format != AUDIO_S16LSB || sink.running) {
    static auto real = reinterpret_cast<OpenDevice>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
    return real == nullptr ? 0 : real(device, iscapture, desired, obtained, allowed_changes);
  }
  sink.callback = desired->callback;
  sink.userdata = desired->userdata;
  sink.frames = desired->samples;
  sink.rate = desired->freq;
  sink.taken = sink.late = 0;
  sink.sounded = false;
  sink.first_sound = sink.last_sound = 0;
  sink.quiet = 0;
  sink.gaps.clear();
  if (obtained != nullptr) *obtained = *desired;
  sink.paused = true;
  sink.running = true;
  sink.thread = std::thread(run_sink);
  return SINK_ID;
}

extern "C" void SDL_PauseAudioDevice(SDL_AudioDeviceID id, int pause_on) {
  if (id != SINK_ID) {
    static auto real = reinterpret_cast<PauseDevice>(dlsym(RTLD_NEXT, "SDL_PauseAudioDevice"));
    if (real != nullptr) real(id, pause_on);
    return;
  }
  sink.paused = pause_on != 0;
}

extern "C" void SDL_CloseAudioDevice(SDL_AudioDeviceID id) {
  if (id != SINK_ID) {
    static auto real = reinterpret_cast<CloseDevice>(dlsym(RTLD_NEXT, "SDL_CloseAudioDevice"));
    if (real != nullptr) real(id);
    return;
  }
  sink.running = false;
  if (sink.thread.joinable()) sink.thread.join();
  report();
}
