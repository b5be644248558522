// SPDX-License-Identifier: MIT
#pragma once
// Ending the program: one way out. program_exit throws ProgramExit, which each
// program's main() catches so that the devices can put the terminal or window
// back before the code is returned.
struct ProgramExit {
  int code;
};

// The code of a program that could not have the memory it needs: at start,
// or for anything it did later.
inline constexpr int NO_MEMORY_EXIT_CODE = 2;

// The code of a program ended by a failure of its own that nothing nearer
// could take: an internal software error, as sysexits names it.
inline constexpr int SOFTWARE_EXIT_CODE = 70;

// The code of a program that waited for a key where no keyboard is, or
// whose terminal went away: as a shell reports a program ended by SIGHUP.
inline constexpr int NO_KEYBOARD_EXIT_CODE = 129;

[[noreturn]] void program_exit(int code);
