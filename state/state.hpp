// SPDX-License-Identifier: MIT
#pragma once
// The song and editor state: plain global data for the whole run, in a few
// structs grouped by what they describe. Every field starts at 0 except the
// two factors (1.0); state_clear_all puts every group back to that at once,
// so a field added to a group is reset without a list to keep up to date.
//
// The product's own names for each variable (song_count, note_ticks, ...)
// stay the names the code uses: each is an alias of its field below. The
// one exception is the stave's mark, the light-shade cell that shows where
// the next entry goes: its variables were once called the cursor, a name
// the console cursor (Screen::cursor_row and cursor_col, where the next
// character is written) also has. In the code the mark is the mark:
//   mark_row    (once cursor_row)    stave row of the mark, 2-17; rows 5, 7,
//                                    9, 11 and 13 are the five lines
//   mark_col    (once cursor_col)    screen column of the mark
//   first_col                        leftmost column the mark can go back to
//   under_mark  (once under_cursor)  the character of the cell the mark covers
#include <cstdint>
#include <memory>
#include <string>

#include "console/screen.hpp"
#include "state/notes.hpp"
#include "state/profile.hpp"

// The build in use; set before start-up.
extern const BuildProfile* build_profile;
// N, the capacity of the song arrays in this build; song_count stays within 0 to N - 1.
int16_t song_capacity();

// The song. What every part asks of it (its room, whether an entry plays,
// its notes as a value) goes through the door of state/song.hpp.
struct SongState {
  uint16_t pitch[SONG_CAPACITY_MAX] = {};     // Hz; REST_PITCH for a rest; 0 = empty entry (state/notes.hpp)
  uint16_t duration[SONG_CAPACITY_MAX] = {};  // ticks
  int16_t count = 0;                          // next entry written; the song's length
  // 1 once the song holds changes that no save or load has taken since; a
  // song ended from outside with changes is kept for recovery.
  int16_t changed = 0;
  friend bool operator==(const SongState&, const SongState&) = default;
};

// The file the song in memory belongs to: the one it was opened from, or
// last saved to from the editor.
struct SongFileState {
  std::string path;     // empty while the song has no file
  int32_t cut_from = 0;  // the entries that file holds when the song opened from it was cut to fit; else 0
  friend bool operator==(const SongFileState&, const SongFileState&) = default;
};

// The note selection: what the next `+` enters.
struct SelectionState {
  int16_t note_ticks = 0;  // ticks of the selected value, without the dot
  int16_t whole = 0, half = 0, quarter = 0, eighth = 0, sixteenth = 0;  // at most one is 1; none for the 32nd
  int16_t rest = 0, dotted = 0;
  int16_t sharp = 0, natural = 0, flat = 0;
  int16_t note_glyph = 0;   // code-page-437 code drawn for the next entry
  int16_t upper_glyph = 0;  // graphics build: code drawn one row above the note, 0 for none
  friend bool operator==(const SelectionState&, const SelectionState&) = default;
};

// The stave being written: key signature, clef, timing and the mark.
struct StaveState {
  int16_t key_sharp[25] = {};  // key signature by stave row 0-24
  int16_t key_flat[25] = {};
  int16_t bass_clef = 0;       // 1 bass, 0 treble
  int16_t tempo = 0;           // 0-9
  int16_t whole_ticks = 0;     // ticks of a whole note
  int16_t measure_ticks = 0;   // ticks of a measure
  int16_t measure_fill = 0;    // ticks entered since the last bar line
  int16_t mark_row = 0;        // 2-17
  int16_t mark_col = 0;        // screen column
  int16_t first_col = 0;       // leftmost column the mark can go back to
  uint8_t under_mark = 0;      // character of the cell the mark covers
  int32_t note_area_scroll = 0;  // columns of the note area scrolled off to the left
  // Where the note area was last begun anew (C, a divider): the strip column
  // it then showed first. Left at its left edge goes back no further.
  int32_t note_area_begun = 0;
  int16_t entry_note_shown = 0;  // 1 while the status row names the entry under the mark
  friend bool operator==(const StaveState&, const StaveState&) = default;
};

// The defined block.
struct BlockState {
  int16_t start = 0, end = 0, length = 0, defined = 0, insert_after = 0;
  int16_t refusal_shown = 0;  // 1 while the message refusing a block answer stands on the status row
  friend bool operator==(const BlockState&, const BlockState&) = default;
};

// What the menus and the whole-song changes keep between commands.
struct SessionState {
  float octave_factor = 1.0f;  // single precision, as the factors are typed
  float speed_factor = 1.0f;
  int16_t load_stop = 0;  // ends the main menu's play loop and the alter loop
  // The key summary (text build with help): images of the editor screen and
  // of the drawn summary, obtained at start; help_ready once it is drawn.
  std::unique_ptr<ScreenImage> editor_image;
  std::unique_ptr<ScreenImage> help_image;
  int16_t help_ready = 0;
};

// Where the running program was started from and the note font it loaded.
// The program's main() sets program_dir before start-up, so a clear keeps it.
struct ProgramFiles {
  std::string program_dir;                   // empty when it is not known
  std::unique_ptr<NoteFontTable> note_font;  // allocated by note_font_load, kept until exit
};

extern SongState song_state;
extern SongFileState song_file;
extern SelectionState selection;
extern StaveState stave_state;
extern BlockState block_state;
extern SessionState session;
extern ProgramFiles program_files;

// The product's names for the fields above.
inline auto& song_pitch = song_state.pitch;
inline auto& song_duration = song_state.duration;
inline auto& song_count = song_state.count;
inline auto& song_changed = song_state.changed;
inline auto& song_file_path = song_file.path;
inline auto& song_file_cut_from = song_file.cut_from;

inline auto& note_ticks = selection.note_ticks;
inline auto& sel_whole = selection.whole;
inline auto& sel_half = selection.half;
inline auto& sel_quarter = selection.quarter;
inline auto& sel_eighth = selection.eighth;
inline auto& sel_sixteenth = selection.sixteenth;
inline auto& sel_rest = selection.rest;
inline auto& sel_dotted = selection.dotted;
inline auto& sel_sharp = selection.sharp;
inline auto& sel_natural = selection.natural;
inline auto& sel_flat = selection.flat;
inline auto& note_glyph = selection.note_glyph;
inline auto& upper_glyph = selection.upper_glyph;

inline auto& key_sharp = stave_state.key_sharp;
inline auto& key_flat = stave_state.key_flat;
inline auto& bass_clef = stave_state.bass_clef;
inline auto& tempo = stave_state.tempo;
inline auto& whole_ticks = stave_state.whole_ticks;
inline auto& measure_ticks = stave_state.measure_ticks;
inline auto& measure_fill = stave_state.measure_fill;
inline auto& mark_row = stave_state.mark_row;
inline auto& mark_col = stave_state.mark_col;
inline auto& first_col = stave_state.first_col;
inline auto& under_mark = stave_state.under_mark;
inline auto& note_area_scroll = stave_state.note_area_scroll;
inline auto& note_area_begun = stave_state.note_area_begun;

inline auto& block_start = block_state.start;
inline auto& block_end = block_state.end;
inline auto& block_length = block_state.length;
inline auto& block_defined = block_state.defined;
inline auto& insert_after = block_state.insert_after;
inline auto& block_refusal_shown = block_state.refusal_shown;

inline auto& octave_factor = session.octave_factor;
inline auto& speed_factor = session.speed_factor;
inline auto& load_stop = session.load_stop;
inline auto& editor_image = session.editor_image;
inline auto& help_image = session.help_image;
inline auto& help_ready = session.help_ready;

inline auto& program_dir = program_files.program_dir;
inline auto& note_font = program_files.note_font;

// Empties the song for a new one.
void song_reset();
// Every group above back to its start value (the build profile and the
// program's directory stay).
void state_clear_all();
