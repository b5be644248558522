// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "console/program_exit.hpp"
#include "platform/window/window.hpp"

namespace {

// The window without any display: SDL's offscreen video driver.
class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The window draws without OpenGL; the system's EGL library, which the
    // offscreen driver would load, keeps memory to the end of the process
    // and hides real leaks from the sanitizer.
    setenv("SDL_VIDEO_EGL_DRIVER", "no-egl", 1);
    window_ = window_open("staverly test");
    window_->display().set_mode(6);
    window_->display().present(Screen{});
  }

  static void press(SDL_Keycode sym, SDL_Scancode place, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = place;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  static void text(const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  static void close_window() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  Keyboard& keyboard() { return window_->keyboard(); }

  std::unique_ptr<WindowDevices> window_;
};

TEST_F(WindowBackend, KeysArriveInOrderAsPcKeysAndNothingWaitsWhenNoneWasPressed) {
  EXPECT_FALSE(keyboard().key_waiting());
  press(SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE);
  press(SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT);
  text("+");
  press(SDLK_a, SDL_SCANCODE_A, KMOD_LALT);
  text("a");  // some systems type the letter with Alt as well: not a key of its own
  press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  EXPECT_TRUE(keyboard().key_waiting());
  EXPECT_EQ(keyboard().take_key(), (KeyEvent{0, 0x3F}));
  EXPECT_EQ(keyboard().take_key(), (KeyEvent{'+', 0x0D}));
  EXPECT_EQ(keyboard().take_key(), (KeyEvent{0, 0x1E}));
  EXPECT_EQ(keyboard().take_key(), (KeyEvent{13, 0x1C}));
  EXPECT_FALSE(keyboard().key_waiting());
}

TEST_F(WindowBackend, ClosingTheWindowEndsTheProgramWithCodeZeroOnce) {
  press(SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE);
  close_window();
  EXPECT_TRUE(keyboard().key_waiting());
  try {
    keyboard().take_key();
    ADD_FAILURE() << "a key was taken from a closed window";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  // The program's way out shows the screen once more: that must not throw again.
  EXPECT_NO_THROW(window_->display().present(Screen{}));
}

TEST_F(WindowBackend, ClosingWhileTheProgramIsBusyEndsItAtTheNextShowingOfTheScreen) {
  close_window();
  EXPECT_THROW(window_->display().present(Screen{}), ProgramExit);
}

}  // namespace

namespace {

TEST_F(WindowBackend, ShowsThePictureScaledToFillTheWindowAt4To3) {
  NoteFontTable font{};
  for (size_t y = 0; y < 8; ++y) font[127 * 8 + y] = 0xFF;  // code 255: a full cell
  window_->display().set_note_font(font);
  Screen screen;
  screen.cells[12][40].ch = 0xFF;
  window_->display().present(screen);

  WindowDevices::Shot shot = window_->shot();
  ASSERT_GT(shot.width, 0);
  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
  EXPECT_EQ(shot.width * 3, shot.height * 4);  // a fresh window has the display's shape
  auto at = [&](double x, double y) {
    // x, y in picture pixels (640 x 200) to the window's pixel under them
    auto wx = static_cast<size_t>(x * shot.width / 640);
    auto wy = static_cast<size_t>(y * shot.height / 200);
    return shot.pixels[wy * static_cast<size_t>(shot.width) + wx];
  };
  // The cell (12, 40) is x 320-327, y 96-103 of the picture: lit inside,
  // dark around it; only the window pixels its edges cut through are mixed.
  EXPECT_EQ(at(323.5, 99.5), 255);
  EXPECT_EQ(at(320.2, 96.8), 255);
  EXPECT_EQ(at(327.8, 103.2), 255);
  for (auto [x, y] : {std::pair{319.5, 99.5}, {328.5, 99.5}, {323.5, 95.5}, {323.5, 104.5}, {5.0, 5.0}}) {
    EXPECT_EQ(at(x, y), 0) << x << "," << y;
  }
}

}  // namespace

namespace {

// Restores an environment variable as it was.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    had_ = value != nullptr;
    if (had_) value_ = value;
  }
  ~SavedVariable() {
    if (had_) {
      setenv(name_, value_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string value_;
};

TEST(WindowWithoutDisplay, IsRefusedWithAReasonRatherThanOpenedWhereNoOneSeesIt) {
  SavedVariable driver("SDL_VIDEODRIVER"), x11("DISPLAY"), wayland("WAYLAND_DISPLAY"), egl("SDL_VIDEO_EGL_DRIVER");
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEO_EGL_DRIVER", "no-egl", 1);
  try {
    window_open("staverly test");
    ADD_FAILURE() << "a window was opened without a display";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open a window"), std::string::npos) << e.what();
  }
}

}  // namespace
