#include "songfile/songfile.hpp"

#include "state/state.hpp"

// Placeholder until song files land.
void song_save() {}
void song_load() { load_stop = 1; }
void song_catalogue() {}
