// SPDX-License-Identifier: MIT
#include "tests/support/session.hpp"

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "platform/headless/key_script.hpp"
#include "shell/shell.hpp"
#include "state/state.hpp"

// The profile, the state and the console are global and are set before the thread starts, because
// the program thread reads them; the devices point at this session's own members.
Session::Session(const BuildProfile& profile, std::function<void()> entry) {
  build_profile = &profile;
  state_clear_all();
  con_reset();
  devices = Devices{&keyboard_, &display_, &speaker_};
  program_ = std::thread([this, entry = std::move(entry)] {
    try {
      if (entry) {
        entry();
        // An entry that returns normally counts as exit code 0.
        exit_code_ = 0;
      } else {
        exit_code_ = program_run();
      }
    } catch (const ProgramExit& e) {
      exit_code_ = e.code;
    } catch (const ScriptEnd&) {
      exit_code_ = -1;
    }
    // The screen is presented before the keyboard is marked finished, so a waiter released by the
    // finish sees the final screen.
    con_present();
    keyboard_.mark_finished();
  });
  // The constructor returns only once the program waits for its first key or has finished.
  keyboard_.wait_until_idle();
}

// Closes the keyboard before joining the program thread; devices is emptied afterwards so it no
// longer points at members that are about to be destroyed.
Session::~Session() {
  keyboard_.close();
  program_.join();
  devices = Devices{};
}

void Session::keys(std::string_view script) {
  keyboard_.feed(parse_key_script(script));
  keyboard_.wait_until_idle();
}

void Session::type_line(std::string_view text) {
  std::vector<KeyEvent> keys;
  for (char c : text) keys.push_back(KeyEvent{static_cast<uint8_t>(c), 0});
  // Enter is sent as character 13 with a second byte of 0x1C.
  keys.push_back(KeyEvent{13, 0x1C});
  keyboard_.feed(keys);
  keyboard_.wait_until_idle();
}

void Session::during_tones(std::function<void(size_t)> what) { speaker_.after_tone = std::move(what); }

void Session::press(std::string_view script) { keyboard_.feed(parse_key_script(script)); }

bool Session::finished() { return keyboard_.finished(); }

int Session::exit_code() { return exit_code_; }

std::string Session::text_at(int row, int col, int length) const {
  std::string text;
  // Columns at or past SCREEN_COLS are dropped, so the text can be shorter than length.
  for (int c = col; c < col + length && c < SCREEN_COLS; ++c) text.push_back(static_cast<char>(char_at(row, c)));
  return text;
}

std::string Session::row_text(int row) const {
  std::string text = text_at(row, 0, SCREEN_COLS);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Row and column are not bounds-checked here.
uint8_t Session::char_at(int row, int col) const {
  return con_screen().cells[static_cast<size_t>(row)][static_cast<size_t>(col)].ch;
}

uint8_t Session::attr_at(int row, int col) const {
  return con_screen().cells[static_cast<size_t>(row)][static_cast<size_t>(col)].attr;
}

int Session::cursor_row() const { return con_screen().cursor_row; }

int Session::cursor_col() const { return con_screen().cursor_col; }
