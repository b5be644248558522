// SPDX-License-Identifier: MIT
#pragma once
// `staverly`: songs played, exported, imported and described from the
// command line, with no screen of its own.
#include <memory>

#include "console/devices.hpp"
#include "state/profile.hpp"

// Exit codes, as the BSD sysexits convention numbers them.
inline constexpr int EXIT_USAGE = 64;       // the command line is wrong
inline constexpr int EXIT_DATA = 65;        // the input is not what its format should be
inline constexpr int EXIT_NO_INPUT = 66;    // the input cannot be read
inline constexpr int EXIT_CANNOT_CREATE = 73;  // the output was not made

// Opens the speaker that `play` sounds through.
using SpeakerOpener = std::unique_ptr<Speaker> (*)();

// Runs the command line argv[1..] and returns the exit code; messages go to
// standard error, the status line of `play` to the terminal.
int cli_run(int argc, char** argv, const BuildProfile& profile, SpeakerOpener open_speaker);
