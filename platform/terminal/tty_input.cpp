// SPDX-License-Identifier: MIT
#include "platform/terminal/tty_input.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/ending.hpp"
#include "platform/terminal/signals.hpp"

namespace {

int escape_delay_from_environment() {
  const char* value = std::getenv("ESCDELAY");
  if (value == nullptr || *value == '\0') return TtyInput::DEFAULT_ESCAPE_DELAY_MS;
  char* end = nullptr;
  long ms = std::strtol(value, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return TtyInput::DEFAULT_ESCAPE_DELAY_MS;
  return static_cast<int>(ms);
}

}  // namespace

TtyInput::TtyInput() : escape_delay_ms_(escape_delay_from_environment()) {}

int TtyInput::escape_wait_left_ms() const {
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte_).count();
  return escape_delay_ms_ - static_cast<int>(std::min<long long>(waited, escape_delay_ms_));
}

void TtyInput::settle_lone_escape() {
  if (decoder_.holding() && escape_wait_left_ms() <= 0) decoder_.silence();
}

// Waits up to timeout_ms (-1: without end) for bytes, a signal, a window
// change or an ending asked, and decodes what came. False when no byte came.
// The terminal gone asks for the ending, and ends the program at once
// unless end_at_hangup is false.
bool TtyInput::read_keys(int timeout_ms, bool end_at_hangup) {
  pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}, {ending_fd(), POLLIN, 0}};
  if (poll(fds, 3, timeout_ms) <= 0) return false;
  if (fds[1].revents & POLLIN) signals_drain_wake();
  if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
  unsigned char bytes[512];
  ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) {
    ending_ask(SIGHUP);  // the terminal has gone: as a shell reports a program ended by SIGHUP
    if (end_at_hangup) end_if_asked();
    return false;
  }
  // An ESC that ended everything typed so far, a pause ago, was the Esc key.
  // (One cut off by a full read is not: the rest was already waiting.)
  if (all_read_) settle_lone_escape();
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(bytes[i]);
  last_byte_ = Clock::now();
  all_read_ = static_cast<size_t>(n) < sizeof bytes;
  return true;
}

void TtyInput::read_now() {
  if (!read_keys(0)) settle_lone_escape();
}

void TtyInput::take_in() {
  if (!read_keys(0, false)) settle_lone_escape();
}

void TtyInput::wait_for_more() {
  int timeout = -1;
  if (decoder_.holding()) {
    timeout = escape_wait_left_ms();
    if (timeout <= 0) {
      // The pause is over, unless more bytes are already waiting.
      if (!read_keys(0)) decoder_.silence();
      return;
    }
  }
  read_keys(timeout);
}

void TtyInput::drop_keys() {
  while (decoder_.has_key()) decoder_.take_key();
}
