#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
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

// A machine without sound: the program gets the silent speaker, nothing of
// SDL's complaint reaches the screen, and each tone still lasts its ticks.
TEST_F(SoundWithoutADevice, TheSilentSpeakerTakesItsPlaceAndKeepsTheTime) {
  use_driver("no-such-driver");
  char errors_path[] = "/tmp/audio-errors-XXXXXX";
  const int errors = ::mkstemp(errors_path);
  ASSERT_GE(errors, 0);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(errors, STDERR_FILENO);
  std::unique_ptr<Speaker> device = audio_open_device();
  std::unique_ptr<Speaker> speaker = audio_open();
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  const off_t written = ::lseek(errors, 0, SEEK_END);
  ::close(errors);
  ::unlink(errors_path);

  EXPECT_EQ(device, nullptr);
  ASSERT_NE(speaker, nullptr);
  EXPECT_NE(dynamic_cast<TimedSilentSpeaker*>(speaker.get()), nullptr);
  EXPECT_EQ(written, 0);

  const auto start = std::chrono::steady_clock::now();
  speaker->tone(440, 5);
  speaker->tone(30000, 3);  // a rest
  speaker->tone(523, 0);    // nothing
  speaker->tone(0, 2);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

class DeviceGoneWhilePlaying : public AudioDriver {};

// The device stops taking sound between two tones: the tone that was asked
// for then is waited out once, in silence, and every later tone goes to the
// speaker that takes over, each once and in order. Nothing hangs.
TEST_F(DeviceGoneWhilePlaying, LaterTonesGoOnWithoutTheDeviceEachOnce) {
  use_driver("dummy");  // SDL's device without sound, which takes frames in real time
  auto recorder = std::make_unique<RecordingSpeaker>();
  RecordingSpeaker& after = *recorder;
  std::unique_ptr<Speaker> speaker = audio_open_device(std::move(recorder));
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

}  // namespace
