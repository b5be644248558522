// SPDX-License-Identifier: MIT
#include <cstdio>
#include <new>

#include "cli/cli.hpp"
#include "console/program_exit.hpp"
#include "platform/audio/audio.hpp"

namespace {

std::unique_ptr<Speaker> open_speaker() { return audio_open(); }

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  try {
    code = cli_run(argc, argv, cli_profile, open_speaker);
  } catch (const std::bad_alloc&) {
    // A song or a score too large for the memory there is: said, and the
    // command fails; a file being written was left as it was.
    std::fputs("staverly: not enough memory\n", stderr);
    code = NO_MEMORY_EXIT_CODE;
  }
  return audio_leave(code);
}
