// SPDX-License-Identifier: MIT
// A page has no event files: nothing outside the program asks it to end
// (no signals, no terminal to lose), so the ending's wake-up file is
// refused and every wait goes on without it.
#include <sys/eventfd.h>

#include <cerrno>

extern "C" int eventfd(unsigned int, int) {
  errno = ENOSYS;
  return -1;
}
