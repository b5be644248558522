// SPDX-License-Identifier: MIT
// The sound device as it comes and goes: opened once the program asks, on a
// thread of its own; closed after a rest and opened again for the next tone;
// given up when it does not open in time. Played through SDL's disk driver,
// which writes what the device takes to a file or a pipe.
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/ending.hpp"
#include "console/program_exit.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/private/device_hooks.hpp"
#include "platform/audio/silent_speaker.hpp"
#include "platform/headless/headless.hpp"
#include "sound/synth.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// SDL's disk driver writing to `path` for the length of a test.
class DiskDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/audio-device-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/device";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  std::string path_;
};

// Threads of SDL's sound device in this process: they wake the processor
// many times a second while the device is open.
std::vector<pid_t> sdl_device_threads_ids() {
  std::vector<pid_t> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("SDLAudio", 0) == 0) ids.push_back(static_cast<pid_t>(std::stol(task.path().filename().string())));
  }
  return ids;
}

int sdl_device_threads() { return static_cast<int>(sdl_device_threads_ids().size()); }

template <typename Condition>
bool becomes_true(Condition condition, std::chrono::milliseconds within) {
  const auto until = Clock::now() + within;
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The stretches of sound in a recording, each with its frequency from its
// upward zero crossings.
struct Heard {
  double hz;
  size_t frames;
};

std::vector<Heard> heard_in(const std::vector<int16_t>& samples) {
  std::vector<Heard> heard;
  size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) ++i;
    if (i == samples.size()) break;
    const size_t start = i;
    size_t last = i;
    // Silence shorter than a few milliseconds (inside a low note) belongs to it.
    while (i < samples.size() && i - last < 200) {
      if (samples[i] != 0) last = i;
      ++i;
    }
    double first_crossing = -1, last_crossing = -1;
    int crossings = 0;
    for (size_t k = start + 1; k <= last; ++k) {
      if (samples[k - 1] < 0 && samples[k] >= 0) {
        const double at = static_cast<double>(k - 1) + static_cast<double>(-samples[k - 1]) / (samples[k] - samples[k - 1]);
        if (first_crossing < 0) first_crossing = at;
        last_crossing = at;
        ++crossings;
      }
    }
    const double hz = crossings > 1 ? (crossings - 1) * SYNTH_SAMPLE_RATE / (last_crossing - first_crossing) : 0;
    heard.push_back(Heard{hz, last - start + 1});
  }
  return heard;
}

std::vector<int16_t> samples_of(const std::vector<char>& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

std::vector<char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a pipe from `after` on, to its end, in a thread of its own; what
// was read is there once done() says so.
class PipeListener {
 public:
  PipeListener(const std::string& path, std::chrono::milliseconds after) : state_(std::make_shared<State>()) {
    std::thread([state = state_, path, after] {
      std::this_thread::sleep_for(after);
      const int fd = ::open(path.c_str(), O_RDONLY);
      char buffer[4096];
      for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        std::lock_guard lock(state->mutex);
        state->bytes.insert(state->bytes.end(), buffer, buffer + n);
      }
      if (fd >= 0) ::close(fd);
      std::lock_guard lock(state->mutex);
      state->done = true;
    }).detach();
  }
  bool done() {
    std::lock_guard lock(state_->mutex);
    return state_->done;
  }
  std::vector<char> bytes() {
    std::lock_guard lock(state_->mutex);
    return state_->bytes;
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<char> bytes;
    bool done = false;
  };
  std::shared_ptr<State> state_;
};

using SoundDeviceAtRest = DiskDriver;

// After the rest, nothing of the device is left to wake the processor; the
// next tone opens it again and is played whole.
TEST_F(SoundDeviceAtRest, ClosesAfterTheRestAndOpensAgainForTheNextTone) {
  SoundDeviceTimes times;
  times.rest = 300ms;
  std::unique_ptr<DeviceSpeaker> speaker = audio_open_device(times);
  ASSERT_NE(speaker, nullptr);
  speaker->tone(440, 5);
  EXPECT_TRUE(audio_device_status(*speaker).open);
  EXPECT_GT(sdl_device_threads(), 0);

  ASSERT_TRUE(becomes_true([&] { return !audio_device_status(*speaker).open; }, 5s)) << "the device never rested";
  EXPECT_TRUE(becomes_true([] { return sdl_device_threads() == 0; }, 2s)) << "SDL's device thread still runs";

  speaker->tone(880, 10);
  EXPECT_TRUE(audio_device_status(*speaker).open);
  speaker.reset();
  // The disk driver starts its file afresh when the device opens again.
  const std::vector<Heard> heard = heard_in(samples_of(file_bytes(path_)));
  ASSERT_FALSE(heard.empty());
  EXPECT_NEAR(heard.back().hz, 880, 880 * 0.01);
  EXPECT_NEAR(static_cast<double>(heard.back().frames), 10 * SYNTH_FRAMES_PER_TICK, 200);
}

using SoundDeviceOpening = DiskDriver;

// The device is slow to open (nobody reads its pipe yet): the tones asked
// for meanwhile wait for it and are played once it opens, in order.
TEST_F(SoundDeviceOpening, TonesAskedBeforeItOpensArePlayedInOrder) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  std::unique_ptr<DeviceSpeaker> speaker = audio_open();
  speaker->prepare();
  PipeListener listener(path_, 300ms);
  const std::vector<Tone> tones = {{440, 10}, {660, 10}, {880, 10}};
  for (const Tone& t : tones) speaker->tone(t.freq_hz, t.ticks);
  speaker.reset();
  ASSERT_TRUE(becomes_true([&] { return listener.done(); }, 5s));

  // One run of sound, the notes joined; each measured inside its own ticks.
  const std::vector<int16_t> samples = samples_of(listener.bytes());
  size_t start = 0;
  while (start < samples.size() && samples[start] == 0) ++start;
  ASSERT_LT(start, samples.size()) << "nothing was played";
  for (size_t i = 0; i < tones.size(); ++i) {
    const size_t from = start + i * 4800 + 200;
    ASSERT_LE(from + 4400, samples.size());
    const std::vector<int16_t> piece(samples.begin() + static_cast<long>(from),
                                     samples.begin() + static_cast<long>(from + 4400));
    const std::vector<Heard> heard = heard_in(piece);
    ASSERT_EQ(heard.size(), 1u) << "tone " << i;
    EXPECT_NEAR(heard[0].hz, tones[i].freq_hz, tones[i].freq_hz * 0.01) << "tone " << i;
  }
}

// Nobody ever reads the device's pipe, so SDL's open never returns: the
// program does not open it (nothing comes back), and the program's speaker
// waits for it no longer than the limit before it keeps the time in silence.
// Neither hangs, nor does letting the speaker go.
TEST_F(SoundDeviceOpening, ADeviceThatDoesNotOpenInTimeIsGivenUp) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  SoundDeviceTimes times;
  times.give_up = 300ms;
  EXPECT_EQ(audio_open_device(times), nullptr);

  auto recorder = std::make_unique<RecordingSpeaker>();
  RecordingSpeaker& after = *recorder;
  std::unique_ptr<DeviceSpeaker> speaker = audio_open(std::move(recorder), times);
  speaker->tone(440, 20);
  speaker->tone(30000, 5);
  EXPECT_EQ(after.tones, (std::vector<Tone>{{440, 20}, {30000, 5}}));
  EXPECT_FALSE(audio_device_status(*speaker).open);
  speaker.reset();

  // The opens still waiting for a reader are set free, so that SDL is left
  // as other tests in this process find it.
  PipeListener rescue(path_, 0ms);
  EXPECT_TRUE(becomes_true([&] { return rescue.done() && SDL_WasInit(SDL_INIT_AUDIO) == 0; }, 5s));
}

extern "C" void hold_up_thread(int) {
  timespec pause{0, 30'000'000};
  nanosleep(&pause, nullptr);
}

// A tone played while SDL's thread of the device is held 30 ms away from it
// once, as a busy machine would, then the device left to rest. Returns what
// went wrong, or "".
std::string held_up_once_then_rested(DeviceSpeaker& speaker, std::chrono::milliseconds within) {
  const std::vector<pid_t> threads = sdl_device_threads_ids();
  if (threads.size() != 1) return "SDL has " + std::to_string(threads.size()) + " threads of the device, not one";
  struct sigaction hold {}, saved {};
  hold.sa_handler = hold_up_thread;
  sigemptyset(&hold.sa_mask);
  ::sigaction(SIGUSR1, &hold, &saved);
  ::syscall(SYS_tgkill, ::getpid(), threads[0], SIGUSR1);
  speaker.tone(440, 10);
  const bool rested = becomes_true([&] { return !audio_device_status(speaker).open; }, within);
  ::sigaction(SIGUSR1, &saved, nullptr);
  return rested ? "" : "the device never rested";
}

// A machine so busy that SDL's thread of the device comes a buffer late: the
// device ran dry and the sound broke. Opened again after a rest, it takes
// larger buffers.
TEST(SoundDeviceLate, ADeviceThatRanDryIsOpenedWithLargerBuffersNextTime) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundDeviceTimes times;
  times.rest = 300ms;
  std::unique_ptr<DeviceSpeaker> speaker = audio_open_device(times);
  if (!speaker) GTEST_SKIP() << "SDL has no dummy sound driver here";
  EXPECT_EQ(audio_device_status(*speaker).buffer_frames, 128);
  speaker->tone(440, 5);

  ASSERT_EQ(held_up_once_then_rested(*speaker, 5s), "");

  EXPECT_EQ(audio_device_status(*speaker).buffer_frames, 256);
  speaker->tone(440, 5);
  EXPECT_TRUE(audio_device_status(*speaker).open);
  EXPECT_EQ(audio_device_status(*speaker).buffer_frames, 256);
  speaker.reset();
  ::unsetenv("SDL_AUDIODRIVER");
}

// Playing that only an ending interrupts feeds the device further ahead: a
// tone returns with up to that much of it still to play, so that a program
// held back by a busy machine for a moment finds the device still fed. Other
// playing keeps the short lead, and the lead has a ceiling.
TEST(SoundDeviceFed, ATonesReturnLeavesWhatWasAskedQueued) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    uint16_t asked;     // ticks, 0: not asked
    uint16_t granted;   // ticks
    int64_t most_left;  // frames queued at the tone's return, at most
    int64_t least_left;  // and at least (unless held back for longer than the lead)
  };
  const Case cases[] = {
      {0, 1, 512, 0},
      {30, 30, 30 * SYNTH_FRAMES_PER_TICK, 512},
      {400, 50, 50 * SYNTH_FRAMES_PER_TICK, 30 * SYNTH_FRAMES_PER_TICK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    std::unique_ptr<DeviceSpeaker> speaker = audio_open_device();
    if (!speaker) GTEST_SKIP() << "SDL has no dummy sound driver here";
    if (c.asked != 0) {
      EXPECT_EQ(speaker->feed_ahead(c.asked), c.granted);
    }
    speaker->tone(440, 100);
    const int64_t left = audio_device_status(*speaker).queued_frames;
    EXPECT_LE(left, c.most_left);
    EXPECT_GT(left, c.least_left);
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

// A callback late once in a long while is the machine pausing for a moment,
// which larger buffers would not hide: the device keeps its short buffers.
TEST(SoundDeviceLate, ADeviceLateOnceInALongWhileKeepsItsShortBuffers) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundDeviceTimes times;
  times.rest = 3s;  // over 1000 buffers of 128 frames
  std::unique_ptr<DeviceSpeaker> speaker = audio_open_device(times);
  if (!speaker) GTEST_SKIP() << "SDL has no dummy sound driver here";
  speaker->tone(440, 5);

  ASSERT_EQ(held_up_once_then_rested(*speaker, 10s), "");

  const DeviceStatus rested = audio_device_status(*speaker);
  speaker.reset();
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_GE(rested.late_buffers, 1u) << "the held-up callback was not seen late";
  EXPECT_GE(rested.buffers, 1000u);
  if (rested.late_buffers * 1000 > rested.buffers) {
    GTEST_SKIP() << "the machine itself held the device's thread up: " << rested.late_buffers << " late of "
                 << rested.buffers;
  }
  EXPECT_EQ(rested.buffer_frames, 128);
}

// Where the speaker may be waiting when the first ending signal comes.
struct EndingCase {
  const char* name;
  const char* driver;           // SDL_AUDIODRIVER
  bool silent_speaker = false;  // the timed silent speaker alone, no device
  bool device_stops = false;    // the device stops taking sound before the tone
  bool asked_before = false;    // asked between tones, before this one
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class EndingWhilePlaying : public DiskDriver, public ::testing::WithParamInterface<EndingCase> {};

// The tone is cut short, nothing more is played (not even in silence), and
// letting the speaker go does not wait for the sound either.
TEST_P(EndingWhilePlaying, EndsAtOnceWithTheSignalsCode) {
  const EndingCase& c = GetParam();
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);  // the disk driver's: nobody reads it, so it never opens
  ::setenv("SDL_AUDIODRIVER", c.driver, 1);
  ending_forget();
  auto recorder = std::make_unique<RecordingSpeaker>();
  RecordingSpeaker& after = *recorder;
  std::unique_ptr<Speaker> speaker;
  if (c.silent_speaker) {
    speaker = std::make_unique<TimedSilentSpeaker>();
  } else if (c.device_stops) {
    std::unique_ptr<DeviceSpeaker> device = audio_open_device(std::move(recorder));
    if (!device) GTEST_SKIP() << "SDL has no " << c.driver << " sound driver here";
    device->tone(440, 5);
    audio_device_stop(*device);
    speaker = std::move(device);
  } else {
    speaker = audio_open(std::move(recorder));
  }
  if (c.asked_before) ending_ask(SIGTERM);
  std::thread asker([] {
    std::this_thread::sleep_for(100ms);
    ending_ask(SIGTERM);
  });
  const auto start = Clock::now();
  int code = 0;
  try {
    speaker->tone(440, 60000);  // ten minutes
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  EXPECT_TRUE(after.tones.empty()) << "the tone went on in silence";
  speaker.reset();
  const auto took = Clock::now() - start;
  asker.join();
  ending_forget();
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_LT(took, 5s) << "the tone was not cut short";
  if (!c.silent_speaker && !c.device_stops) {
    PipeListener rescue(path_, 0ms);  // sets free an open still waiting for the pipe
  }
}

INSTANTIATE_TEST_SUITE_P(
    Everywhere, EndingWhilePlaying,
    ::testing::Values(EndingCase{"BetweenTones", "dummy", false, false, true},
                      EndingCase{"InTheSilentSpeakersWait", "dummy", true},
                      EndingCase{"InAToneOnTheSoundDevice", "dummy"},
                      EndingCase{"WaitingForASoundDeviceThatDoesNotOpen", "disk"},
                      EndingCase{"InASoundDeviceThatStoppedTakingSound", "dummy", false, true}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
