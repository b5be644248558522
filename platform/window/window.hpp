// SPDX-License-Identifier: MIT
#pragma once
// The graphics build's screen and keyboard: a window showing the 640 x 200
// graphics screen, scaled to the shape of a 4:3 display, with sharp pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "console/devices.hpp"

class WindowDevices {
 public:
  virtual ~WindowDevices() = default;  // closes the window
  virtual Keyboard& keyboard() = 0;
  virtual Display& display() = 0;

  // What the window shows now, row by row, one brightness 0-255 a pixel:
  // the picture as scaled and placed in the window.
  struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
  };
  virtual Shot shot() = 0;
};

// Prepares the window; it appears when the program first shows its screen.
// Throws std::runtime_error with a message for the user when no window can
// be opened. Closing the window ends the program with exit code 0, as
// leaving from the main menu does: the keyboard (or the next showing of the
// screen) throws ProgramExit{0}.
std::unique_ptr<WindowDevices> window_open(const char* title);
