// SPDX-License-Identifier: MIT
#include "platform/terminal/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/terminal/error_hold.hpp"
#include "platform/terminal/write_all.hpp"

namespace {

// --- What the signal handlers may touch -----------------------------------

volatile sig_atomic_t window_resized = 0;
volatile sig_atomic_t stop_asked = 0;      // SIGTSTP from outside
// Cleared before anything is put back, so a second call (a crash inside the restore, or close
// after a crash restore) does nothing.
volatile sig_atomic_t terminal_taken = 0;
// Both ends are non-blocking. Handlers write one byte to end 1, and the key wait watches end 0.
// When the pipe is full the write just fails, which loses nothing because the flags carry the
// news.
int wake_pipe[2] = {-1, -1};
termios saved_modes{};        // the terminal's modes as the program found them
char reset_bytes[512];        // leaves the alternate screen, shows the cursor
size_t reset_length = 0;

const int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

struct SavedAction {
  int sig;
  struct sigaction action;
};
// Holds the action each signal had before, in install order. Each signals_install fills nine
// entries (seven crash signals, SIGWINCH and SIGTSTP), and signals_restore empties it.
SavedAction saved_actions[16] = {};
int saved_action_count = 0;

void wake(char why) {
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &why, 1);
}

// Async-signal-safe: only write, tcsetattr, dup2, pread and close.
void restore_in_haste() {
  if (!terminal_taken) return;
  terminal_taken = 0;
  write_all(STDOUT_FILENO, reset_bytes, reset_length);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
  error_hold_give_back();
}

void die_of(int sig) {
  restore_in_haste();
  // The handler's own signal is blocked while it runs, so the raised signal waits. On return it
  // meets the default action and ends the process as the crash would have.
  std::signal(sig, SIG_DFL);
  raise(sig);  // delivered as this handler returns
}

extern "C" void on_crash_signal(int sig) { die_of(sig); }

extern "C" void on_window_change(int) {
  // The write in wake may change errno under the code the signal interrupted.
  int saved_errno = errno;
  window_resized = 1;
  wake('w');
  errno = saved_errno;
}

extern "C" void on_stop_signal(int) {
  int saved_errno = errno;
  stop_asked = 1;
  wake('t');
  errno = saved_errno;
}

}  // namespace

bool signals_install() {
  // On failure no handler has been installed yet, so there is nothing to undo.
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  window_resized = 0;
  // sa_flags stays 0, so without SA_RESTART a blocked read or wait returns EINTR when a handler
  // runs.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  auto install = [&](int sig, void (*handler)(int)) {
    action.sa_handler = handler;
    SavedAction& saved = saved_actions[saved_action_count++];
    saved.sig = sig;
    sigaction(sig, &action, &saved.action);
  };
  for (int sig : crash_signals) install(sig, on_crash_signal);
  install(SIGWINCH, on_window_change);
  install(SIGTSTP, on_stop_signal);
  return true;
}

void signals_restore() {
  for (int i = 0; i < saved_action_count; ++i) sigaction(saved_actions[i].sig, &saved_actions[i].action, nullptr);
  saved_action_count = 0;
  for (int& fd : wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int signals_wake_fd() { return wake_pipe[0]; }

void signals_drain_wake() {
  char drain[64];
  // Reads until the non-blocking pipe is empty, when read returns -1 with EAGAIN.
  while (read(wake_pipe[0], drain, sizeof drain) > 0) {
  }
}

bool signals_take_resize() {
  if (!window_resized) return false;
  window_resized = 0;
  return true;
}

void signals_note_resize() { window_resized = 1; }

bool signals_take_stop() {
  if (!stop_asked) return false;
  stop_asked = 0;
  return true;
}

namespace {

// Sends SIGTSTP with its default action, the stop, for the time of the call.
void stop_by(void (*send)()) {
  struct sigaction stop_now {}, ours {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  // Our handler is kept in ours and put back after the continue, so later SIGTSTPs are caught
  // again.
  sigaction(SIGTSTP, &stop_now, &ours);
  send();  // sleeps here until continued
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace

void signals_stop_now() {
  stop_by([] { raise(SIGTSTP); });
}

void signals_stop_job() {
  // Pid 0 sends the signal to every process in the caller's process group.
  stop_by([] { kill(0, SIGTSTP); });
}

bool signals_stop_allowed() {
  // Checks the action SIGTSTP had when the handlers were installed. With none recorded, stopping
  // counts as allowed.
  for (int i = 0; i < saved_action_count; ++i) {
    if (saved_actions[i].sig == SIGTSTP) return saved_actions[i].action.sa_handler != SIG_IGN;
  }
  return true;
}

void crash_restore_prepare(const termios& modes_found, const std::string& reset) {
  saved_modes = modes_found;
  // A reset longer than 512 bytes is cut to the buffer's size.
  reset_length = std::min(reset.size(), sizeof reset_bytes);
  std::memcpy(reset_bytes, reset.data(), reset_length);
}

void crash_restore_arm(bool taken) { terminal_taken = taken ? 1 : 0; }

void crash_restore_now() { restore_in_haste(); }
