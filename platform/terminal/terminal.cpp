// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/ending.hpp"
#include "console/program_exit.hpp"
#include "platform/terminal/display.hpp"
#include "platform/terminal/error_hold.hpp"
#include "platform/terminal/signals.hpp"
#include "platform/terminal/tty_input.hpp"
#include "platform/terminal/window_size.hpp"
#include "platform/terminal/write_all.hpp"

// The terminal taken over and given back: the signal handling, the held
// standard error, the raw keys and the curses display brought together.

namespace {

class CursesTerminal;
CursesTerminal* open_terminal = nullptr;  // the one terminal the program holds
bool exit_hook_set = false;

class CursesTerminal : public TerminalDevices, public Keyboard, public Display {
 public:
  CursesTerminal();
  ~CursesTerminal() override { close_terminal(); }
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  Keyboard& keyboard() override { return *this; }
  Display& display() override { return *this; }

  bool key_waiting() override;
  KeyEvent take_key() override;
  void present(const Screen& screen) override;
  void set_mode(int) override { display_.redraw_all(); }
  void suspend() override;

  void close_terminal();

 private:
  [[noreturn]] void give_up_start(const char* why);
  void stop_if_asked();
  void step_aside(void (*stop)());
  void follow_window_size();
  void drop_keys_if_too_small();
  void ask_to_grow();
  void give_back_size();
  void prepare_crash_restore();
  static void take_in_keys(void* terminal) { static_cast<CursesTerminal*>(terminal)->input_.take_in(); }

  SCREEN* curses_ = nullptr;
  bool open_ = false;
  termios saved_modes_{};  // the terminal's modes as the program found them
  std::string reset_bytes_;  // what puts the screen back after a crash
  WindowGrowth growth_;      // the window asked to grow to hold the screen
  // SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program the ordinary way
  // while the terminal is held, so that everything is put back on the way
  // out; asked twice while it is stuck, the terminal is put back at once.
  std::optional<EndingSignals> ending_;
  TtyInput input_;
  CursesDisplay display_;
};

extern "C" void restore_at_exit() {
  if (open_terminal != nullptr) open_terminal->close_terminal();
}

// The bytes that put the screen back after a crash, from the terminal's own
// description. CAN first: ends any sequence a crash may have cut off
// half-way.
std::string reset_bytes() {
  std::string reset = "\x18";
  for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
    char* cap = tigetstr(name);
    if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) reset += cap;
  }
  reset += "\r\n";
  return reset;
}

CursesTerminal::CursesTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  if (open_terminal != nullptr) throw std::runtime_error("the terminal is already in use");
  if (tcgetattr(STDIN_FILENO, &saved_modes_) != 0) throw std::runtime_error("cannot read the terminal's modes");

  // Only the character set follows the user's locale: numbers are read and
  // written the same everywhere.
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  // Ours before curses starts, so that curses installs none of its own.
  if (!signals_install()) throw std::runtime_error("cannot create a pipe");
  ending_.emplace(crash_restore_now);
  // The terminal closing ends the program wherever it waits, as SIGHUP.
  ending_watch_hangup(STDIN_FILENO);
  // Keys typed while a tone sounds are taken in as they arrive, each with
  // its own time: the pause after an Esc is the user's, not the tone's.
  ending_watch_input(STDIN_FILENO, take_in_keys, this);
  error_hold_start();
  use_tioctl(TRUE);
  curses_ = newterm(nullptr, stdout, stdin);
  if (curses_ == nullptr) give_up_start("this terminal type is unknown");
  // A terminal that cannot place the cursor (TERM=dumb) only scrolls lines
  // of text: the screen could never be shown on it.
  const char* place_cursor = tigetstr("cup");
  if (place_cursor == nullptr || place_cursor == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(curses_);
    curses_ = nullptr;
    give_up_start("this terminal cannot place the cursor");
  }
  // Until its screen has once been ended and resumed, curses writes out
  // every cursor move at once: a frame would reach the terminal in dozens of
  // pieces (a partly drawn screen, a wake-up of the terminal for each, a
  // packet each over a remote login). Ended here, before anything is drawn
  // and while the terminal is still in the user's modes, the first frame
  // resumes it, and from then on each frame goes out in one write.
  endwin();
  open_ = true;
  open_terminal = this;
  if (!exit_hook_set) {
    exit_hook_set = true;
    std::atexit(restore_at_exit);
  }
  // Raw: Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q arrive as keys. Keys are read and
  // decoded here, never by curses.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);  // always finish a frame, even with keys typed ahead
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  reset_bytes_ = reset_bytes();
  // Asked before the first frame, so that a terminal that honours it shows
  // the screen rather than the notice of a window too small.
  ask_to_grow();
  display_.start(utf8);
  curs_set(1);
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  prepare_crash_restore();
  crash_restore_arm(true);
}

// The window's size as the terminal tells it; 0 x 0 when it tells none.
WindowSize window_size_now() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return WindowSize{size.ws_row, size.ws_col};
}

// A window smaller than the screen is asked to grow. Terminals that do not
// honour the request ignore it, and the notice then says how to go on.
void CursesTerminal::ask_to_grow() {
  const std::string request = growth_.grow(window_size_now(), WindowSize{SCREEN_ROWS, SCREEN_COLS});
  if (request.empty()) return;
  std::fflush(stdout);  // after anything curses still holds
  write_all(STDOUT_FILENO, request.data(), request.size());
}

// The window grown at start goes back to the size it was found at.
void CursesTerminal::give_back_size() {
  const std::string request = growth_.give_back(window_size_now());
  if (request.empty()) return;
  std::fflush(stdout);
  write_all(STDOUT_FILENO, request.data(), request.size());
}

// A crash gives the window back its size too, while it still has the size
// the program asked for.
void CursesTerminal::prepare_crash_restore() {
  crash_restore_prepare(saved_modes_, reset_bytes_ + growth_.give_back_bytes(window_size_now()));
}

// Everything taken so far given back, and the user told why the screen
// cannot be shown.
void CursesTerminal::give_up_start(const char* why) {
  error_hold_give_back();
  ending_watch_hangup(-1);
  ending_watch_input(-1, nullptr, nullptr);
  ending_.reset();
  signals_restore();
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes_);
  const char* term = std::getenv("TERM");
  throw std::runtime_error(std::string(why) + ": TERM=" + (term ? term : ""));
}

void CursesTerminal::close_terminal() {
  if (!open_) return;
  open_ = false;
  open_terminal = nullptr;
  crash_restore_arm(false);
  endwin();
  give_back_size();
  delscreen(curses_);
  curses_ = nullptr;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes_);
  std::fflush(stderr);
  error_hold_give_back();
  ending_watch_hangup(-1);
  ending_watch_input(-1, nullptr, nullptr);
  ending_.reset();
  signals_restore();
}

// The terminal goes back to the shell as it was while the program sleeps,
// and the screen comes back when it is continued.
void CursesTerminal::step_aside(void (*stop)()) {
  endwin();
  give_back_size();
  crash_restore_arm(false);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes_);
  stop();
  reset_prog_mode();
  ask_to_grow();
  prepare_crash_restore();
  crash_restore_arm(true);
  signals_note_resize();  // the window may have changed meanwhile
  display_.redraw_all();
}

// Stopped from outside (kill -TSTP).
void CursesTerminal::stop_if_asked() {
  if (signals_take_stop()) step_aside(signals_stop_now);
}

// The suspend key stops the program's whole job, as Ctrl-Z does in a shell's
// terminal, so that a `make run` or a script that started it stops with it
// and the shell takes the terminal back. Started with suspending refused
// (SIGTSTP ignored), the key does nothing.
void CursesTerminal::suspend() {
  if (open_ && signals_stop_allowed()) step_aside(signals_stop_job);
}

void CursesTerminal::follow_window_size() {
  stop_if_asked();
  if (signals_take_resize()) {
    prepare_crash_restore();
    display_.resized();
  }
}

// While the window is too small the keys are not for the program, whose
// screen cannot be seen; but the keys the notice names leave it, as the
// break key does, so that a window that cannot grow does not hold the user.
// An open song is kept as at any ending from outside.
void CursesTerminal::drop_keys_if_too_small() {
  if (!display_.too_small()) return;
  while (input_.has_key()) {
    if (leaves_small_window(input_.take_key())) {
      ending_ask(SIGINT);
      end_if_asked();
    }
  }
}

bool CursesTerminal::key_waiting() {
  end_if_asked();
  follow_window_size();
  input_.read_now();
  end_if_asked();
  follow_window_size();
  drop_keys_if_too_small();
  return input_.has_key();
}

KeyEvent CursesTerminal::take_key() {
  for (;;) {
    end_if_asked();
    follow_window_size();
    drop_keys_if_too_small();
    if (input_.has_key()) return input_.take_key();
    input_.wait_for_more();
  }
}

void CursesTerminal::present(const Screen& screen) {
  if (!open_) return;
  display_.want(screen);
  follow_window_size();
  display_.draw();
}

}  // namespace

std::unique_ptr<TerminalDevices> terminal_open() { return std::make_unique<CursesTerminal>(); }
