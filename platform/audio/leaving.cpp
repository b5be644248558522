// SPDX-License-Identifier: MIT
// How a process with a sound device ends. A device left to its driver may
// have sound written into the driver that exit() would wait to hand over for
// ever, so such a process ends at once, its own streams written out first.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/audio/audio.hpp"
#include "platform/audio/private/leaving.hpp"

namespace {

std::atomic<bool> device_abandoned{false};

}  // namespace

void audio_mark_abandoned() { device_abandoned = true; }

bool audio_device_abandoned() { return device_abandoned; }

int audio_leave(int code) {
  if (!device_abandoned) return code;
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
