#pragma once
// Ending the program: one way out. program_exit throws ProgramExit, which each
// program's main() catches so that the devices can put the terminal or window
// back before the code is returned.
struct ProgramExit {
  int code;
};

[[noreturn]] void program_exit(int code);
