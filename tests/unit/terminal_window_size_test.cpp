// SPDX-License-Identifier: MIT
// A window too small for the screen: the request that grows it, the one
// that gives its size back, and the keys that leave while it stays small.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/window_size.hpp"

namespace {

constexpr WindowSize SCREEN{25, 80};

}  // namespace

TEST(TerminalWindowSize, RequestBytes) {
  EXPECT_EQ(window_size_request({25, 80}), "\x1b[8;25;80t");
  EXPECT_EQ(window_size_request({24, 132}), "\x1b[8;24;132t");
}

TEST(TerminalWindowSize, GrowsOnlyWhatIsTooSmallAndGivesItBack) {
  struct Case {
    WindowSize found;
    std::string asked;      // at start
    WindowSize at_exit;     // the window's size when the program ends
    std::string given_back;
  };
  const Case cases[] = {
      // The common terminal: one row short; grown, then given back.
      {{24, 80}, "\x1b[8;25;80t", {25, 80}, "\x1b[8;24;80t"},
      // Each side grows only as far as needed, the other is kept.
      {{30, 60}, "\x1b[8;30;80t", {30, 80}, "\x1b[8;30;60t"},
      {{10, 100}, "\x1b[8;25;100t", {25, 100}, "\x1b[8;10;100t"},
      {{12, 40}, "\x1b[8;25;80t", {25, 80}, "\x1b[8;12;40t"},
      // A terminal that ignores the request: nothing to give back.
      {{24, 80}, "\x1b[8;25;80t", {24, 80}, ""},
      // The user sized the window again since: left as the user made it.
      {{24, 80}, "\x1b[8;25;80t", {40, 120}, ""},
      // Large enough already: nothing asked, nothing given back.
      {{25, 80}, "", {25, 80}, ""},
      {{50, 200}, "", {50, 200}, ""},
      // A terminal that tells no size is not asked.
      {{0, 0}, "", {25, 80}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "found " << c.found.rows << " x " << c.found.cols << ", at exit "
                                    << c.at_exit.rows << " x " << c.at_exit.cols);
    WindowGrowth growth;
    EXPECT_EQ(growth.grow(c.found, SCREEN), c.asked);
    EXPECT_EQ(growth.give_back_bytes(c.at_exit), c.given_back);
    EXPECT_EQ(growth.give_back(c.at_exit), c.given_back);
    // Given back once: a second ending sends nothing more.
    EXPECT_EQ(growth.give_back(c.at_exit), "");
  }
}

TEST(TerminalWindowSize, AskedAgainWhenTheProgramComesBack) {
  // Suspended, the window was given back; continued, it is asked again and
  // the size found then is the one given back at the end.
  WindowGrowth growth;
  EXPECT_EQ(growth.grow({24, 80}, SCREEN), "\x1b[8;25;80t");
  EXPECT_EQ(growth.give_back({25, 80}), "\x1b[8;24;80t");
  EXPECT_EQ(growth.grow({20, 90}, SCREEN), "\x1b[8;25;90t");
  EXPECT_EQ(growth.give_back({25, 90}), "\x1b[8;20;90t");
  // Continued in a window large enough: nothing is owed.
  EXPECT_EQ(growth.grow({24, 80}, SCREEN), "\x1b[8;25;80t");
  EXPECT_EQ(growth.grow({25, 80}, SCREEN), "");
  EXPECT_EQ(growth.give_back({25, 80}), "");
}

TEST(TerminalWindowSize, KeysThatLeaveASmallWindow) {
  struct Case {
    KeyEvent key;
    bool leaves;
  };
  const Case cases[] = {
      {{3, 0x2E}, true},     // Ctrl+C
      {{27, 0x01}, true},    // Esc
      {{'q', 0x10}, true},   // q
      {{'Q', 0x10}, true},   // Q
      {{'5', 0x06}, false},  // the main menu's exit: a key for the program, not the notice
      {{'+', 0x0D}, false},
      {{13, 0x1C}, false},   // Enter
      {{0, 0x10}, false},    // Alt+Q
      {{0, 0x48}, false},    // Up
      {{17, 0x10}, false},   // Ctrl+Q
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leaves_small_window(c.key), c.leaves) << "key " << int(c.key.char_code) << "/" << int(c.key.scan_code);
  }
}
