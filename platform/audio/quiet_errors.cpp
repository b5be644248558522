// SPDX-License-Identifier: MIT
#include "platform/audio/private/quiet_errors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

std::mutex errors_mutex;  // guards errors_saved
int errors_saved = -1;    // the error stream while it points to nowhere

}  // namespace

void errors_silence() {
  std::lock_guard lock(errors_mutex);
  // Already pointed to nowhere: a second call keeps the first saved stream, so one restore gives
  // back the real one.
  if (errors_saved >= 0) return;
  // Text buffered before the swap goes to the real stream.
  std::fflush(stderr);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  // The saved copy is numbered 3 or above, so it never takes a standard stream's place.
  errors_saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (errors_saved >= 0) dup2(null, STDERR_FILENO);
  close(null);
}

void errors_restore() {
  std::lock_guard lock(errors_mutex);
  if (errors_saved < 0) return;
  // Text written while silenced goes to nowhere, not to the restored stream.
  std::fflush(stderr);
  dup2(errors_saved, STDERR_FILENO);
  close(errors_saved);
  errors_saved = -1;
}
