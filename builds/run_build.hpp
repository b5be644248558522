#pragma once
#include "state/profile.hpp"

// Opens the devices of the build, runs the program and puts the machine back;
// or, for --recover, lists the songs kept when the program was ended from
// outside. Returns the program's exit code.
int run_build(const BuildProfile& profile, int argc, char** argv);
