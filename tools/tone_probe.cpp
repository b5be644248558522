// tone-probe: plays tones through the program's own speaker, to hear it or to
// record it (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw).
//   tone-probe [--device] HZ TICKS [HZ TICKS ...]
// --device insists on the sound device: without one it fails (exit code 3)
// instead of keeping time in silence.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "console/ending.hpp"
#include "console/program_exit.hpp"
#include "platform/audio/audio.hpp"

namespace {

bool read_word(const char* text, uint16_t& value) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 0 || n > 65535) return false;
  value = static_cast<uint16_t>(n);
  return true;
}

// A sound device stuck in its driver may hold sound that exit would wait
// to write for ever.
int finish(int code) {
  if (audio_device_abandoned()) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool device_only = argc > 1 && std::strcmp(argv[1], "--device") == 0;
  if (device_only) ++first;
  if (argc - first < 2 || (argc - first) % 2 != 0) {
    std::fprintf(stderr, "usage: tone-probe [--device] HZ TICKS [HZ TICKS ...]  (a tick is 10 ms)\n");
    return 2;
  }
  for (int i = first; i < argc; ++i) {
    uint16_t unused = 0;
    if (!read_word(argv[i], unused)) {
      std::fprintf(stderr, "tone-probe: %s is not a number from 0 to 65535\n", argv[i]);
      return 2;
    }
  }
  // Ctrl-C and the other ending signals end the probe at once, wherever it
  // waits (for a tone, for the device to open), with 128 + the signal.
  EndingSignals ending;
  try {
    {
      std::unique_ptr<Speaker> speaker = device_only ? audio_open_device() : audio_open();
      if (!speaker) {
        end_if_asked();
        std::fprintf(stderr, "tone-probe: the sound device cannot be opened\n");
        return 3;
      }
      for (int i = first; i + 1 < argc; i += 2) {
        uint16_t hz = 0, ticks = 0;
        read_word(argv[i], hz);
        read_word(argv[i + 1], ticks);
        speaker->tone(hz, ticks);
      }
    }  // the speaker waits for the last tone as it closes
    end_if_asked();
    return finish(0);
  } catch (const ProgramExit& e) {
    return finish(e.code);
  }
}
