// SPDX-License-Identifier: MIT
#include "builds/run_build.hpp"

// The compact build draws on the terminal; run_build's result becomes its exit status.
int main(int argc, char** argv) { return run_build(compact_profile, argc, argv, open_terminal_screen); }
