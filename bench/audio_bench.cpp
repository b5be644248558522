// SPDX-License-Identifier: MIT
// The speaker's figures: how fast the synthesiser renders, how exactly the
// silent speaker keeps time over a song, and what a long tone costs the CPU.
//   audio-bench [--quick]   (--quick: shorter runs, for a first look)
//   audio-bench --wake-ups SECONDS PERIOD_US
//     how often a thread that wakes every period, at the priority the sound
//     device's thread asks for, comes more than a period late: what the
//     machine itself allows a sound device
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/silent_speaker.hpp"
#include "sound/synth.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// CPU time of this thread alone: the synthesiser's speed does not depend on
// what else the machine is doing.
double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

struct Note {
  uint16_t hz;
  uint16_t ticks;
};

// A tune of mixed lengths and pitches, rests and legato runs, cycled until it
// lasts total_ticks.
std::vector<Note> tune(int total_ticks) {
  const Note phrase[] = {{330, 15}, {370, 15}, {415, 30}, {30000, 7}, {440, 60}, {494, 1},
                         {524, 3},  {2093, 7}, {988, 15}, {0, 10},    {262, 30}, {65, 7}};
  std::vector<Note> notes;
  int ticks = 0;
  for (size_t i = 0; ticks < total_ticks; ++i) {
    Note n = phrase[i % std::size(phrase)];
    if (ticks + n.ticks > total_ticks) n.ticks = static_cast<uint16_t>(total_ticks - ticks);
    notes.push_back(n);
    ticks += n.ticks;
  }
  return notes;
}

// "median M (min A, max B; N runs)" of a figure measured several times.
std::string spread(std::vector<double> values, const char* format) {
  std::sort(values.begin(), values.end());
  const double median = values.size() % 2 ? values[values.size() / 2]
                                          : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
  char number[3][32];
  std::snprintf(number[0], sizeof number[0], format, median);
  std::snprintf(number[1], sizeof number[1], format, values.front());
  std::snprintf(number[2], sizeof number[2], format, values.back());
  char text[160];
  std::snprintf(text, sizeof text, "median %s (min %s, max %s; %zu runs)", number[0], number[1], number[2],
                values.size());
  return text;
}

void synth_speed(int seconds, int runs) {
  std::printf("Synthesiser speed, times real time per CPU second (%d s of sound each)\n", seconds);
  const struct {
    const char* name;
    std::vector<Note> notes;
  } cases[] = {
      {"mixed tune", tune(seconds * 100)},
      {"440 Hz", {{440, static_cast<uint16_t>(seconds * 100)}}},
      {"2093 Hz", {{2093, static_cast<uint16_t>(seconds * 100)}}},
      {"20000 Hz (most edges)", {{20000, static_cast<uint16_t>(seconds * 100)}}},
  };
  for (const auto& c : cases) {
    std::vector<double> speeds;
    for (int run = 0; run < runs; ++run) {
      SquareSynth synth;
      std::vector<int16_t> out;
      out.reserve(static_cast<size_t>(seconds) * SYNTH_SAMPLE_RATE);
      const double start = thread_cpu_seconds();
      for (const Note& n : c.notes) synth.render(n.hz, n.ticks, out);
      const double took = thread_cpu_seconds() - start;
      speeds.push_back(static_cast<double>(out.size()) / took / SYNTH_SAMPLE_RATE);
    }
    std::printf("  %-24s %s\n", c.name, spread(speeds, "%.0f").c_str());
  }
}

// Plays the tune of `seconds` through the speaker `runs` times; prints
// measured / nominal time and the CPU it took.
template <typename MakeSpeaker>
void timing(int seconds, int runs, MakeSpeaker make_speaker) {
  const auto notes = tune(seconds * 100);
  std::vector<double> ratios;
  std::vector<double> cpus;
  for (int run = 0; run < runs; ++run) {
    std::unique_ptr<Speaker> speaker = make_speaker();
    if (!speaker) {
      std::printf("  sound device: cannot be opened here\n");
      return;
    }
    const double cpu_before = cpu_seconds();
    const auto start = Clock::now();
    for (const Note& n : notes) speaker->tone(n.hz, n.ticks);
    speaker.reset();  // a device is closed once its last frame has been taken
    const double took = seconds_since(start);
    ratios.push_back(took / seconds);
    cpus.push_back((cpu_seconds() - cpu_before) / took * 100);
  }
  std::printf("  %3d s tune, %4zu tones: measured / nominal %s; CPU %% %s\n", seconds, notes.size(),
              spread(ratios, "%.5f").c_str(), spread(cpus, "%.3f").c_str());
}

void long_tone_cpu(Speaker& speaker, const char* name, int seconds) {
  const double cpu_before = cpu_seconds();
  const auto start = Clock::now();
  speaker.tone(440, static_cast<uint16_t>(seconds * 100));
  const double took = seconds_since(start);
  const double cpu = cpu_seconds() - cpu_before;
  std::printf("  %-34s %d s tone: CPU %.3f s = %.2f%% of one core\n", name, seconds, cpu, cpu / took * 100);
}

int wake_ups(double seconds, long period_us) {
  sched_param param{};
  param.sched_priority = 10;  // as the sound device's thread asks
  const bool real_time = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  const auto period = std::chrono::microseconds(period_us);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  long wakes = 0;
  long late = 0;
  Clock::duration worst{};
  for (auto last = Clock::now(); last < end;) {
    timespec pause{0, period_us * 1000};
    nanosleep(&pause, nullptr);
    const auto now = Clock::now();
    const auto gap = now - last;
    worst = std::max(worst, gap);
    if (gap > 2 * period) ++late;
    ++wakes;
    last = now;
  }
  std::printf("%ld late of %ld wake-ups every %.2f ms (%s); longest gap %.2f ms\n", late, wakes, period_us / 1000.0,
              real_time ? "real-time priority" : "ordinary priority",
              std::chrono::duration<double, std::milli>(worst).count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--wake-ups") == 0) return wake_ups(std::atof(argv[2]), std::atol(argv[3]));
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int runs = quick ? 1 : 3;
  synth_speed(quick ? 10 : 20, quick ? 1 : 7);

  std::printf("Wall-clock accuracy of the timed silent speaker\n");
  auto make_silent = [] { return std::make_unique<TimedSilentSpeaker>(); };
  timing(10, runs, make_silent);
  if (!quick) timing(60, 1, make_silent);

  // SDL's dummy driver takes the sound and drops it, at the pace of a device
  // (it waits whole milliseconds for each buffer, so it runs fast): the
  // speaker's own work (synthesis, queueing) without a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::printf("Wall-clock accuracy through the sound device (SDL_AUDIODRIVER=%s)\n", std::getenv("SDL_AUDIODRIVER"));
  auto make_device = [] { return audio_open_device(); };
  timing(10, runs, make_device);
  if (!quick) timing(60, 1, make_device);

  const int tone_seconds = quick ? 3 : 10;
  std::printf("CPU while a long tone plays\n");
  {
    TimedSilentSpeaker silent;
    long_tone_cpu(silent, "timed silent speaker", tone_seconds);
  }
  if (auto device = audio_open_device()) {
    long_tone_cpu(*device, "sound device (SDL_AUDIODRIVER)", tone_seconds);
  } else {
    std::printf("  sound device: cannot be opened here\n");
  }
  return 0;
}
