#include "platform/audio/audio.hpp"

#include <chrono>
#include <thread>

// Placeholder until the sound device lands: silence of the right length.
namespace {
class SilentSpeaker : public Speaker {
 public:
  void tone(uint16_t, uint16_t ticks) override { std::this_thread::sleep_for(std::chrono::milliseconds(10 * ticks)); }
};
}  // namespace

std::unique_ptr<Speaker> audio_open() { return std::make_unique<SilentSpeaker>(); }
