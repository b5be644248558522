/*
 * Starts the text build on the terminal screen with the text profile.
 */
#include "builds/run_build.hpp"

int main() { return run_build(text_profile, open_terminal_screen); }
