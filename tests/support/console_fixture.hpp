// SPDX-License-Identifier: MIT
#pragma once
// A fresh console on the headless devices, for tests of the console services.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "platform/headless/headless.hpp"
#include "platform/headless/key_script.hpp"

class ConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    con_reset();
    devices = Devices{&keyboard, &display, &speaker};
  }
  void TearDown() override { devices = Devices{}; }

  // Keys typed ahead; once they are used up a read ends the test's script.
  void type(std::string_view script) {
    keyboard.feed(parse_key_script(script));
    keyboard.close();
  }
  static uint8_t ch(int row, int col) { return con_screen().cells[static_cast<size_t>(row)][static_cast<size_t>(col)].ch; }
  static uint8_t attr(int row, int col) {
    return con_screen().cells[static_cast<size_t>(row)][static_cast<size_t>(col)].attr;
  }
  static std::string text(int row, int col, int n) {
    std::string s;
    for (int c = col; c < col + n; ++c) s.push_back(static_cast<char>(ch(row, c)));
    return s;
  }
  static std::pair<int, int> cursor() { return {con_screen().cursor_row, con_screen().cursor_col}; }

  ScriptKeyboard keyboard;
  HeadlessDisplay display;
  RecordingSpeaker speaker;
};
