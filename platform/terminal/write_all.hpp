// SPDX-License-Identifier: MIT
#pragma once
// Writing a whole buffer to a descriptor, from ordinary code or from a
// signal handler alike (only write(2)).
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// Gives up quietly when the descriptor fails: there is no one left to tell.
inline void write_all(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}
