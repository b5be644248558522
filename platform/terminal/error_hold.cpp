// SPDX-License-Identifier: MIT
#include "platform/terminal/error_hold.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/terminal/write_all.hpp"

namespace {

// Touched from a crash handler too: plain descriptors only.
int saved_stderr = -1;  // the real standard error, while it is held back
int held_stderr = -1;   // what was written to standard error meanwhile

}  // namespace

void error_hold_start() {
  int held = memfd_create("staverly-stderr", MFD_CLOEXEC);
  if (held < 0) {
    char name[] = "/tmp/staverly-stderr-XXXXXX";
    held = mkostemp(name, O_CLOEXEC);
    if (held >= 0) unlink(name);
  }
  if (held < 0) return;
  std::fflush(stderr);
  saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_stderr < 0) {
    close(held);
    return;
  }
  held_stderr = held;
  dup2(held_stderr, STDERR_FILENO);
}

void error_hold_give_back() {
  if (saved_stderr < 0) return;
  dup2(saved_stderr, STDERR_FILENO);
  char buffer[4096];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(held_stderr, buffer, sizeof buffer, at);
    if (n <= 0) break;
    write_all(STDERR_FILENO, buffer, static_cast<size_t>(n));
    at += n;
  }
  close(saved_stderr);
  close(held_stderr);
  saved_stderr = -1;
  held_stderr = -1;
}
