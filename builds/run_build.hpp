// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "console/devices.hpp"
#include "state/profile.hpp"

// The screen and keyboard a build runs on, as its backend opened them.
struct ScreenDevices {
  std::shared_ptr<void> backend;  // puts the terminal back, or closes the window, when let go
  Keyboard* keyboard = nullptr;
  Display* display = nullptr;
};
// Opens them; throws std::runtime_error with a message for the user when it
// cannot.
using ScreenOpener = ScreenDevices (*)(const BuildProfile& profile);

// The terminal the text builds run in.
ScreenDevices open_terminal_screen(const BuildProfile& profile);

// Reads the command line, then opens the devices of the build, runs the
// program and puts the machine back. Returns the program's exit code. Each
// build's main() chooses its screen, so that only the graphics build is
// linked with the window's libraries.
int run_build(const BuildProfile& profile, int argc, char** argv, ScreenOpener open_screen);
