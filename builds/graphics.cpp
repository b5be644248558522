// SPDX-License-Identifier: MIT
#include "builds/run_build.hpp"
#include "platform/window/window.hpp"

namespace {

ScreenDevices open_window_screen(const BuildProfile& profile) {
  std::shared_ptr<WindowDevices> window = window_open(profile.program_name);
  return ScreenDevices{window, &window->keyboard(), &window->display()};
}

}  // namespace

int main(int argc, char** argv) { return run_build(graphics_profile, argc, argv, open_window_screen); }
