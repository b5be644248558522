#include "shell/shell.hpp"

#include "state/state.hpp"

// Placeholder until the edit menu lands.
void edit_menu() { load_stop = 1; }
void ask_speed() {}
