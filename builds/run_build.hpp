#pragma once
#include "state/profile.hpp"

// Reads the command line, then opens the devices of the build, runs the
// program and puts the machine back. Returns the program's exit code.
int run_build(const BuildProfile& profile, int argc, char** argv);
