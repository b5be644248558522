// SPDX-License-Identifier: MIT
#include "platform/audio/silent_speaker.hpp"

#include "console/ending.hpp"

namespace {

constexpr std::chrono::milliseconds TICK{10};
// A tone asked for within this time of the end of the last one follows it
// without a gap: the time between is the program's own work, or a late
// wake-up, and would otherwise add up over a song. After a longer pause (the
// user thinking) the next tone starts from now.
constexpr std::chrono::milliseconds FOLLOW_ON{20};

}  // namespace

void TimedSilentSpeaker::tone(uint16_t, uint16_t duration_ticks) {
  end_if_asked();
  if (duration_ticks == 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - end_ > FOLLOW_ON) end_ = now;
  end_ += duration_ticks * TICK;
  ending_sleep_until(end_);  // an ending signal ends the program at once
}
