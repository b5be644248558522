// SPDX-License-Identifier: MIT
#pragma once
// The speaker of a machine without sound: each tone is silence that lasts as
// long as the tone would. Tones follow one another on an absolute clock, so a
// long song ends on time however late each wake-up is.
#include <chrono>
#include <cstdint>

#include "console/devices.hpp"

class TimedSilentSpeaker : public Speaker {
 public:
  void tone(uint16_t freq_hz, uint16_t duration_ticks) override;

 private:
  std::chrono::steady_clock::time_point end_{};  // when the last tone ends
};
