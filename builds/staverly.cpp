// SPDX-License-Identifier: MIT
#include "cli/cli.hpp"
#include "platform/audio/audio.hpp"

namespace {

std::unique_ptr<Speaker> open_speaker() { return audio_open(); }

}  // namespace

int main(int argc, char** argv) { return audio_leave(cli_run(argc, argv, cli_profile, open_speaker)); }
