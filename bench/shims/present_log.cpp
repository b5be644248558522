// SPDX-License-Identifier: MIT
// Loaded before staverly-graphics (LD_PRELOAD), this notes the moment of every
// picture the window shows: one line per SDL_RenderPresent, the monotonic
// clock in nanoseconds, appended to the file named by STAVERLY_PRESENT_LOG.
// The start-up bench reads when the first menu was on the screen.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;

namespace {

using Present = void (*)(SDL_Renderer*);

Present real_present = nullptr;

void note_the_moment() {
  const char* path = std::getenv("STAVERLY_PRESENT_LOG");
  if (path == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%lld\n",
                              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (write(fd, line, static_cast<size_t>(n)) < 0) {
    // Nothing to do: the bench then finds no picture and says so.
  }
  close(fd);
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  if (real_present == nullptr) real_present = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real_present != nullptr) real_present(renderer);
  note_the_moment();
}
