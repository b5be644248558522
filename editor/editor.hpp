// SPDX-License-Identifier: MIT
#pragma once
// The score editor: the set-up questions of a song, command loop, note
// entry, the defined block.
#include <cstdint>
#include <span>
#include <string>

#include "songfile/songfile.hpp"

// Set-up questions: a fresh song, its stave, and the clef, octave and time
// signature asked for; the editor's O and T keys ask again.
void song_setup();
// The same questions for a song opened from a file (path, its bytes): the
// song is read in place of the one in memory and drawn on the stave under
// the answers. Where the song's lengths suggest a tempo, an empty answer to
// the tempo question takes it.
void song_setup_opened(const std::string& path, std::span<const uint8_t> bytes);
void ask_clef();
void ask_octave();
// suggest_from_song: the tempo question's empty answer takes the tempo the
// song's lengths suggest, if they suggest one.
void ask_time_signature(bool suggest_from_song = false);

// Command loop. A fresh stave gets the mark at the bottom line of its first
// column; a song drawn on it keeps the mark where the drawing left it.
enum class EditorStart { FRESH_STAVE, SONG_DRAWN };
void editor_run(EditorStart start = EditorStart::FRESH_STAVE);
void clear_modifiers();

// Note entry and the test note.
void note_enter(int16_t row);
void apply_key_signature();
void note_hear();
// The selection, as `+` would enter it at row, inserted before the entry the
// count names, which moves up with those after it; the count passes the new
// entry and it sounds. False when the song has no room for it.
bool note_insert(int16_t row);
// The entry the count names taken out, those after it moving down; false
// when no entry stands there.
bool note_delete();

// Keys that work on the song as a whole from the editor: Ctrl+O opens a
// song in place of this one, Ctrl+S saves it to its file (asking for a name
// when it has none), Ctrl+L draws the stave again from the song; I inserts
// the selected note before the mark and D deletes the entry under it, each
// drawing the stave again.
void open_from_editor();
// A song file read to be opened (by Ctrl+O, or named on the command line):
// one whose contents show another format (MIDI, sound, ABC, MusicXML, a PLAY
// string) is no song and is refused with what it is.
SongFileRead song_read_to_open(const std::string& path);
void save_from_editor();
void redraw_from_song();
void insert_before_mark();
void delete_under_mark();

// Listening: H from the note counted through the last one ahead, L over and
// over; a key stops either.
void hear_from_here();
void hear_in_loop();

// W: the song exported to a file named at the prompt, its format by the
// name's extension.
void export_from_editor();

// A short notice in the block field of the status row, until the next block
// question takes it away.
void status_notice(const std::string& text);
// The notice taken away, if one stands there.
void status_notice_clear();

// The defined block.
void block_set_start();
void block_set_end();
void block_insert();
void block_delete();
void block_play();
