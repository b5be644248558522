// SPDX-License-Identifier: MIT
#include "builds/run_build.hpp"
#include "platform/window/window.hpp"

namespace {

// The window's title, as the desktop lists the program.
constexpr const char* WINDOW_TITLE = "Staverly";

ScreenDevices open_window_screen(const BuildProfile&) {
  std::shared_ptr<WindowDevices> window = window_open(WINDOW_TITLE);
  return ScreenDevices{window, &window->keyboard(), &window->display()};
}

}  // namespace

int main(int argc, char** argv) { return run_build(graphics_profile, argc, argv, open_window_screen); }
