#include "editor/editor.hpp"

// Placeholder until note entry lands.
void note_enter(int16_t) {}
void apply_key_signature() {}
void note_hear() {}
