#include "editor/editor.hpp"

// Placeholder until the defined block lands.
void block_set_start() {}
void block_set_end() {}
void block_insert() {}
void block_delete() {}
void block_play() {}
