// SPDX-License-Identifier: MIT
// staverly-tone-probe: plays tones through the program's own speaker, to hear
// it or to record it (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw).
//   staverly-tone-probe [--device] HZ TICKS [HZ TICKS ...]
// --device insists on the sound device: without one it fails (exit code 3)
// instead of keeping time in silence. A word it does not take ends it with
// code 64, as in the editors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "console/ending.hpp"
#include "console/program_exit.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/private/device_hooks.hpp"
#include "shell/command_line.hpp"
#include "state/version.hpp"

namespace {

bool read_word(const char* text, uint16_t& value) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 0 || n > 65535) return false;
  value = static_cast<uint16_t>(n);
  return true;
}

constexpr const char* USAGE =
    "Usage: staverly-tone-probe [--device] HZ TICKS [HZ TICKS ...]\n"
    "Plays tones of HZ hertz for TICKS ticks of 10 ms through the editors' speaker\n"
    "(SDL_AUDIODRIVER chooses the sound driver; without a device the tones keep\n"
    "their time in silence).\n"
    "\n"
    "  --device    fail with code 3 when no sound device opens\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the name and version and exit\n";

// A word the program does not take: said in one line with the usage hint.
int refuse(const std::string& what) {
  std::fprintf(stderr, "staverly-tone-probe: %s\nTry 'staverly-tone-probe --help' for more information.\n",
               what.c_str());
  return USAGE_EXIT_CODE;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool device_only = false;
  for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
    const std::string option = argv[first];
    if (option == "--help" || option == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (option == "--version") {
      std::fputs(version_text("staverly-tone-probe").c_str(), stdout);
      return 0;
    }
    if (option != "--device") return refuse("unknown option '" + option + "'");
    device_only = true;
  }
  if (argc - first < 2 || (argc - first) % 2 != 0) return refuse("give each tone as HZ TICKS");
  for (int i = first; i < argc; ++i) {
    uint16_t unused = 0;
    if (!read_word(argv[i], unused)) return refuse(std::string(argv[i]) + " is not a number from 0 to 65535");
  }
  // Ctrl-C and the other ending signals end the probe at once, wherever it
  // waits (for a tone, for the device to open), with 128 + the signal.
  EndingSignals ending;
  try {
    {
      std::unique_ptr<Speaker> speaker = device_only ? audio_open_device() : audio_open();
      if (!speaker) {
        end_if_asked();
        std::fprintf(stderr, "staverly-tone-probe: the sound device cannot be opened\n");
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
    return audio_leave(0);
  } catch (const ProgramExit& e) {
    return audio_leave(e.code);
  }
}
