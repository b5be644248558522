#include "builds/run_build.hpp"

int main() { return run_build(compact_profile, open_terminal_screen); }
