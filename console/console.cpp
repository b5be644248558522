// SPDX-License-Identifier: MIT
#include "console/console.hpp"

#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>

#include "console/keys.hpp"
#include "console/program_exit.hpp"
#include "console/devices.hpp"

namespace {

constexpr uint8_t CTRL_C = 3;
constexpr uint8_t ESC = 27;
constexpr uint8_t CTRL_Z = 26;

struct ConsoleState {
  Screen screen{};                  // the screen model
  std::deque<KeyEvent> held_keys;   // keys taken from the keyboard while looking for the break key
  int16_t pending_scan = -1;        // second half of an extended key read by getch/getche
};

ConsoleState console;

Cell& cell_at_cursor() {
  return console.screen.cells[static_cast<size_t>(console.screen.cursor_row)]
                             [static_cast<size_t>(console.screen.cursor_col)];
}

void scroll_up() {
  auto& cells = console.screen.cells;
  for (int r = 0; r + 1 < SCREEN_ROWS; ++r) cells[static_cast<size_t>(r)] = cells[static_cast<size_t>(r + 1)];
  for (Cell& c : cells[SCREEN_ROWS - 1]) c = Cell{' ', console.screen.fill_attr};
}

void line_feed() {
  if (console.screen.cursor_row < SCREEN_ROWS - 1) {
    ++console.screen.cursor_row;
  } else {
    scroll_up();
  }
}

// Teletype output, shared by the console device and the video BIOS service.
void teletype(uint8_t ch) {
  Screen& s = console.screen;
  switch (ch) {
    case 7:  // bell: the screen does not change
      return;
    case 8:
      if (s.cursor_col > 0) --s.cursor_col;
      return;
    case 10:
      line_feed();
      return;
    case 13:
      s.cursor_col = 0;
      return;
    default:
      break;
  }
  cell_at_cursor().ch = ch;  // the cell keeps its attribute
  if (++s.cursor_col >= SCREEN_COLS) {
    s.cursor_col = 0;
    line_feed();
  }
}

void blank(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  // Callers keep to the screen; clipping here keeps the model intact if one
  // does not.
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (bottom > SCREEN_ROWS - 1) bottom = SCREEN_ROWS - 1;
  if (right > SCREEN_COLS - 1) right = SCREEN_COLS - 1;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      console.screen.cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = Cell{' ', console.screen.fill_attr};
    }
  }
}

// The next key from the keyboard, the suspend key acted on and passed over:
// the screen that waits goes on waiting once the program is back. Without
// wait, none when no key is waiting; with it, the screen is shown first when
// it must wait.
std::optional<KeyEvent> keyboard_key(bool wait) {
  for (;;) {
    if (!devices.keyboard->key_waiting()) {
      if (!wait) return std::nullopt;
      con_present();
    }
    KeyEvent k = devices.keyboard->take_key();
    if (k != SUSPEND_KEY) return k;
    con_present();  // the screen as it is now comes back on resuming
    devices.display->suspend();
  }
}

bool key_available() {
  if (console.held_keys.empty()) {
    if (std::optional<KeyEvent> k = keyboard_key(false)) console.held_keys.push_back(*k);
  }
  return !console.held_keys.empty();
}

// The next key in arrival order; shows the screen first when it must wait.
KeyEvent next_key() {
  if (!console.held_keys.empty()) {
    KeyEvent k = console.held_keys.front();
    console.held_keys.pop_front();
    return k;
  }
  return *keyboard_key(true);
}

// The break key: a Ctrl-C at the head of the typed-ahead keys ends the
// program, as the console's own break check does.
void check_break() {
  key_available();
  if (!console.held_keys.empty() && console.held_keys.front().char_code == CTRL_C) {
    console.held_keys.pop_front();
    program_exit(BREAK_EXIT_CODE);
  }
}

// One character from the console device: extended keys as 0 and then their
// scan code on the following call.
int16_t console_char() {
  if (console.pending_scan >= 0) {
    int16_t scan_code = console.pending_scan;
    console.pending_scan = -1;
    return scan_code;
  }
  KeyEvent k = next_key();
  if (k.char_code == 0) console.pending_scan = k.scan_code;
  return k.char_code;
}

}  // namespace

[[noreturn]] void program_exit(int code) { throw ProgramExit{code}; }

Screen& con_screen() { return console.screen; }

void con_reset() {
  console.screen = Screen{};
  console.held_keys.clear();
  console.pending_scan = -1;
}

void con_present() {
  devices.display->present(console.screen);
}

void con_goto(int16_t row, int16_t col) {
  // Callers keep to the screen; holding the cursor inside it keeps every
  // later write inside the model.
  if (row < 0) row = 0;
  if (row > SCREEN_ROWS - 1) row = SCREEN_ROWS - 1;
  if (col < 0) col = 0;
  if (col > SCREEN_COLS - 1) col = SCREEN_COLS - 1;
  console.screen.cursor_row = row;
  console.screen.cursor_col = col;
}

void con_putc(uint8_t ch) { teletype(ch); }

void con_tty_putc(uint8_t ch) { teletype(ch); }

void con_puts(const char* text) {
  check_break();
  for (const char* p = text; *p != '\0'; ++p) {
    auto ch = static_cast<uint8_t>(*p);
    if (ch == 10) teletype(13);
    teletype(ch);
  }
}

void con_printf(const char* format, int value) {
  char text[135];
  std::snprintf(text, sizeof text, format, static_cast<int>(static_cast<int16_t>(value)));
  con_puts(text);
}

void con_printf(const char* format, const char* value) {
  char text[135];
  std::snprintf(text, sizeof text, format, value);
  con_puts(text);
}

void con_clear() { blank(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1); }

void con_clear_window(int16_t top, int16_t left, int16_t bottom, int16_t right) { blank(top, left, bottom, right); }

void con_clear_eol() {
  blank(console.screen.cursor_row, console.screen.cursor_col, console.screen.cursor_row, SCREEN_COLS - 1);
}

uint8_t con_char_at_cursor() {
  uint8_t ch = cell_at_cursor().ch;
  return ch == 0 ? uint8_t{' '} : ch;
}

uint8_t con_read_key() { return translate_key(next_key()); }

uint8_t con_poll_key() {
  if (!key_available()) return key::NONE;
  return translate_key(next_key());
}

int16_t con_getche() {
  check_break();
  int16_t ch = console_char();
  if (ch == CTRL_C) program_exit(BREAK_EXIT_CODE);
  teletype(static_cast<uint8_t>(ch));
  return ch == CTRL_Z ? int16_t{-1} : ch;
}

int16_t con_getch() { return console_char(); }

bool con_stop_key_typed() {
  while (std::optional<KeyEvent> k = keyboard_key(false)) console.held_keys.push_back(*k);
  for (auto k = console.held_keys.begin(); k != console.held_keys.end(); ++k) {
    if (k->char_code == CTRL_C) return true;
    if (k->char_code == ESC) {
      console.held_keys.erase(k);
      return true;
    }
  }
  return false;
}

void con_save_screen(ScreenImage& image) {
  size_t i = 0;
  for (const auto& row : console.screen.cells) {
    for (const Cell& c : row) {
      image[i++] = c.ch;
      image[i++] = c.attr;
    }
  }
}

void con_restore_screen(const ScreenImage& image) {
  size_t i = 0;
  for (auto& row : console.screen.cells) {
    for (Cell& c : row) {
      c.ch = image[i++];
      c.attr = image[i++];
    }
  }
}

void con_set_mode(int mode) {
  console.screen.video_mode = static_cast<uint8_t>(mode);
  console.screen.fill_attr = (mode >= 0 && mode <= 3) || mode == 7 ? DEFAULT_ATTR : uint8_t{0};
  for (auto& row : console.screen.cells) {
    for (Cell& c : row) c = Cell{' ', console.screen.fill_attr};
  }
  console.screen.cursor_row = 0;
  console.screen.cursor_col = 0;
  devices.display->set_mode(mode);
}

void con_set_note_font(const NoteFontTable& table) { devices.display->set_note_font(table); }
