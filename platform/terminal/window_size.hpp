// SPDX-License-Identifier: MIT
#pragma once
// A window too small for the screen: asking the terminal to grow, giving it
// back its size at exit, and the keys that leave while it stays too small.
//
// Many terminals change their window's size when the program asks with the
// window-size request (CSI 8 ; rows ; columns t); the others ignore it, and
// the program then shows a notice until the user makes the window larger, or
// leaves.
#include <string>

#include "console/devices.hpp"

struct WindowSize {
  int rows = 0;
  int cols = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The bytes that ask the terminal to make its window rows x cols characters.
std::string window_size_request(WindowSize size);

// What the program asked of the window, so that it can give the size back.
class WindowGrowth {
 public:
  // The window is found at `now`: the request that grows it to hold
  // `needed` (each side at least as large as now), or nothing when it holds
  // it already. Forgets what an earlier call asked.
  std::string grow(WindowSize now, WindowSize needed);
  // The request that gives the window back the size it was found at, when
  // it was asked to grow and has the size asked for; nothing otherwise (a
  // window that could not grow, or that the user has sized since, is left
  // as it is). Asked for once: afterwards, nothing until grow() asks again.
  std::string give_back(WindowSize now);
  // give_back(now) without forgetting: for the bytes kept ready in case the
  // program dies.
  std::string give_back_bytes(WindowSize now) const;

 private:
  bool asked_ = false;
  WindowSize found_{};
  WindowSize wanted_{};
};

// While the window is too small the program takes no key, except these,
// which leave it as the break key does: Ctrl+C, Esc and Q (either case).
bool leaves_small_window(KeyEvent key);
