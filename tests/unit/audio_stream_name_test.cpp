// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio.hpp"

namespace {

// The names SDL gives the sound server for the stream: what the desktop's
// mixer lists the program as.
TEST(AudioStreamName, TheStreamIsNamedForTheProgramWhenTheDeviceOpens) {
  std::optional<std::string> old_driver;
  if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_driver = old;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<Speaker> speaker = audio_open_device();
  if (old_driver) {
    ::setenv("SDL_AUDIODRIVER", old_driver->c_str(), 1);
  } else {
    ::unsetenv("SDL_AUDIODRIVER");
  }
  if (!speaker) GTEST_SKIP() << "SDL has no dummy sound driver here";
  ASSERT_NE(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME), nullptr);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME), "Staverly");
  ASSERT_NE(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME), nullptr);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME), AUDIO_STREAM_NAME);
}

}  // namespace
