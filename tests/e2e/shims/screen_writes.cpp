// SPDX-License-Identifier: MIT
// Loaded before the program (LD_PRELOAD), this notes the size of every
// write to standard output, one line each, in the file STAVERLY_WRITE_LOG
// names: how many pieces a frame reaches the terminal in.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using Write = ssize_t (*)(int, const void*, size_t);

Write real_write() {
  static Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  return real;
}

int log_fd() {
  static int fd = [] {
    const char* path = std::getenv("STAVERLY_WRITE_LOG");
    return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
  }();
  return fd;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  const ssize_t written = real_write()(fd, data, size);
  if (fd == STDOUT_FILENO && log_fd() >= 0) {
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%zd\n", written);
    real_write()(log_fd(), line, static_cast<size_t>(length));
  }
  return written;
}
