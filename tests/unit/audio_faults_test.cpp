// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/private/device_hooks.hpp"
#include "platform/audio/silent_speaker.hpp"
#include "platform/headless/headless.hpp"

namespace {

// SDL's choice of sound driver for the length of a test.
class AudioDriver : public ::testing::Test {
 protected:
  void use_driver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }
  void SetUp() override {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
  }
  void TearDown() override {
    if (old_) {
      ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    } else {
      ::unsetenv("SDL_AUDIODRIVER");
    }
  }
  std::optional<std::string> old_;
};

using SoundWithoutADevice = AudioDriver;

// A machine without sound: no device opens, the program's speaker keeps the
// time of each tone in silence, and nothing of SDL's complaint reaches the
// screen.
TEST_F(SoundWithoutADevice, TheSilentSpeakerTakesItsPlaceAndKeepsTheTime) {
  use_driver("no-such-driver");
  char errors_path[] = "/tmp/audio-errors-XXXXXX";
  const int errors = ::mkstemp(errors_path);
  ASSERT_GE(errors, 0);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(errors, STDERR_FILENO);
  std::unique_ptr<DeviceSpeaker> device = audio_open_device();
  std::unique_ptr<DeviceSpeaker> speaker = audio_open();
  const bool silent_before = speaker->silent();  // nothing of the device tried yet
  const auto start = std::chrono::steady_clock::now();
  speaker->tone(440, 5);
  const bool silent_after = speaker->silent();
  speaker->tone(30000, 3);  // a rest
  speaker->tone(523, 0);    // nothing
  speaker->tone(0, 2);
  const auto took = std::chrono::steady_clock::now() - start;
  const bool opened = audio_device_status(*speaker).open;
  speaker.reset();
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  const off_t written = ::lseek(errors, 0, SEEK_END);
  ::close(errors);
  ::unlink(errors_path);

  EXPECT_EQ(device, nullptr);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(silent_before);
  EXPECT_TRUE(silent_after);
  EXPECT_EQ(written, 0);
  EXPECT_GE(took, std::chrono::milliseconds(100));
}

class DeviceGoneWhilePlaying : public AudioDriver {};

// The device stops taking sound between two tones: the tone that was asked
// for then is waited out once, in silence, and every later tone goes to the
// speaker that takes over, each once and in order. Nothing hangs.
TEST_F(DeviceGoneWhilePlaying, LaterTonesGoOnWithoutTheDeviceEachOnce) {
  use_driver("dummy");  // SDL's device without sound, which takes frames in real time
  auto recorder = std::make_unique<RecordingSpeaker>();
  RecordingSpeaker& after = *recorder;
  std::unique_ptr<DeviceSpeaker> speaker = audio_open_device(std::move(recorder));
  if (!speaker) GTEST_SKIP() << "SDL has no dummy sound driver here";

  speaker->tone(440, 10);
  EXPECT_TRUE(after.tones.empty());  // the device played it
  audio_device_stop(*speaker);
  speaker->tone(494, 30);  // returns once the device is found gone
  EXPECT_TRUE(after.tones.empty());
  speaker->tone(523, 10);
  speaker->tone(30000, 5);
  speaker->tone(587, 0);
  speaker->tone(659, 1);
  EXPECT_EQ(after.tones, (std::vector<Tone>{{523, 10}, {30000, 5}, {659, 1}}));
  speaker.reset();  // closing a device that has gone does not wait for it
}


// The device's driver stops taking sound and never returns (SDL's disk
// driver writing into a pipe nobody reads any more): the tones go on without
// it, and closing the speaker, as the program does when it ends, returns.
TEST_F(DeviceGoneWhilePlaying, ADeviceStuckInItsDriverDoesNotKeepTheProgramFromEnding) {
  char dir_pattern[] = "/tmp/audio-stuck-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_pattern), nullptr);
  const std::string pipe_path = std::string(dir_pattern) + "/device";
  ASSERT_EQ(::mkfifo(pipe_path.c_str(), 0600), 0);
  use_driver("disk");
  ::setenv("SDL_DISKAUDIOFILE", pipe_path.c_str(), 1);

  // The listener takes half a second of sound, then stops reading, so the
  // driver blocks in its next write. Once the test is over, or should the
  // speaker hang, it reads on for the rest of the process: the driver and the
  // process's end are freed, and a hang shows as a failure.
  struct Listener {
    std::mutex mutex;
    std::condition_variable changed;
    bool test_over = false;
    bool rescued = false;
  };
  auto state = std::make_shared<Listener>();
  std::thread([state, pipe_path] {
    const int fd = ::open(pipe_path.c_str(), O_RDONLY);
    std::vector<char> buffer(48000);
    size_t got = 0;
    while (fd >= 0 && got < buffer.size()) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    {
      std::unique_lock lock(state->mutex);
      if (!state->changed.wait_for(lock, std::chrono::seconds(60), [&] { return state->test_over; })) {
        state->rescued = true;
      }
    }
    while (fd >= 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
    }
  }).detach();

  auto recorder = std::make_unique<RecordingSpeaker>();
  RecordingSpeaker& after = *recorder;
  std::unique_ptr<DeviceSpeaker> speaker = audio_open_device(std::move(recorder));
  ASSERT_NE(speaker, nullptr);
  const std::vector<Tone> song = {{440, 100}, {494, 100}, {523, 100}, {587, 100}, {659, 100}, {698, 100}};
  for (const Tone& t : song) speaker->tone(t.freq_hz, t.ticks);
  EXPECT_FALSE(after.tones.empty());  // the device stopped before the song's end
  EXPECT_LT(after.tones.size(), song.size());
  EXPECT_TRUE(std::equal(after.tones.begin(), after.tones.end(), song.end() - static_cast<long>(after.tones.size())));
  speaker.reset();
  {
    std::lock_guard lock(state->mutex);
    EXPECT_FALSE(state->rescued) << "closing the speaker waited for the stuck device";
    state->test_over = true;
  }
  state->changed.notify_all();
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::filesystem::remove_all(dir_pattern);  // the open pipe lives on without its name
}

}  // namespace
