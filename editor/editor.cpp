#include "editor/editor.hpp"

// Placeholder until the command loop lands.
void editor_run() {}
void show_note_glyph() {}
void show_rest_glyph() {}
void clear_modifiers() {}
