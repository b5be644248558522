#include "shell/shell.hpp"

// Placeholder until the set-up questions land.
void song_setup() {}
void ask_clef() {}
void ask_octave() {}
void ask_time_signature() {}
