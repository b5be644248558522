// SPDX-License-Identifier: MIT
#pragma once
// The editors' command line, read before any device is opened or the
// terminal touched: --help and --version answer and end the program, and
// anything else the editors do not take is refused with a usage hint.
#include <span>
#include <string>

#include "state/profile.hpp"

// The code of a program given an option or argument it does not take
// (EX_USAGE: 2 already means "not enough memory").
inline constexpr int USAGE_EXIT_CODE = 64;
// The code of a program whose answer could not be written to standard
// output (EX_CANTCREAT, as the `staverly` command has it).
inline constexpr int OUTPUT_NOT_WRITTEN_EXIT_CODE = 73;
// The codes of a song named on the command line that cannot be read (EX_NOINPUT)
// or that is no song (EX_DATAERR), as the `staverly` command gives them.
inline constexpr int NO_INPUT_EXIT_CODE = 66;
inline constexpr int DATA_EXIT_CODE = 65;

// What the command line asks of an editor. An option that changes how the
// editor runs is a row of the option table in command_line.cpp and a field
// here.
struct EditorCommand {
  bool run = true;        // false: print what follows and end with exit_code
  int exit_code = 0;
  std::string to_stdout;  // the answer to --help or --version
  std::string to_stderr;  // a refusal: one line, then the usage hint
  bool music_folder = false;  // the window build: work in the music folder's songs folder (songfile/music_folder.hpp)
  std::string song_path;  // a song to open in the editor at start (whole from / with music_folder); empty for the main menu
};

// args: the words after the program's name.
EditorCommand read_command_line(const BuildProfile& profile, std::span<const char* const> args);
