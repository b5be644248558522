#pragma once
// The score editor: the set-up questions of a song, command loop, note
// entry, the defined block.
#include <cstdint>

// Set-up questions: a fresh song, its stave, and the clef, octave and time
// signature asked for; the editor's O and T keys ask again.
void song_setup();
void ask_clef();
void ask_octave();
void ask_time_signature();

// Command loop.
void editor_run();
void show_note_glyph();
void show_rest_glyph();
void clear_modifiers();

// Note entry and the test note.
void note_enter(int16_t row);
void apply_key_signature();
void note_hear();

// Listening: H from the note counted through the last one ahead, L over and
// over; a key stops either.
void hear_from_here();
void hear_in_loop();

// W: the song exported to a file named at the prompt, its format by the
// name's extension.
void export_from_editor();

// The defined block.
void block_set_start();
void block_set_end();
void block_insert();
void block_delete();
void block_play();
