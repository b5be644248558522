// SPDX-License-Identifier: MIT
#pragma once
// The text builds' screen and keyboard on the terminal the program runs in.
#include <memory>

#include "console/devices.hpp"

class TerminalDevices {
 public:
  virtual ~TerminalDevices() = default;  // puts the terminal back as it was
  virtual Keyboard& keyboard() = 0;
  virtual Display& display() = 0;
};

// Takes over the terminal on standard input and output. Throws
// std::runtime_error with a message for the user when there is none.
std::unique_ptr<TerminalDevices> terminal_open();
