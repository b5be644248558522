#pragma once
// The song and editor state: plain global data for the whole run. Every
// variable is 0 at start except the two factors (1.0). state_clear_all puts
// all of it back to that; start-up and tests call it.
#include <cstdint>
#include <memory>

#include "console/screen.hpp"
#include "state/profile.hpp"

inline constexpr uint16_t REST_PITCH = 30000;  // frequency stored for a rest, above hearing

// The build in use; set before start-up.
extern const BuildProfile* build_profile;
// N, the capacity of the song arrays in this build; song_count stays within 0 to N - 1.
int16_t song_capacity();

// The song.
extern uint16_t song_pitch[SONG_CAPACITY_MAX];     // Hz; REST_PITCH for a rest; 0 = empty entry
extern uint16_t song_duration[SONG_CAPACITY_MAX];  // ticks
extern int16_t song_count;                         // next entry written; the song's length

// The note selection.
extern int16_t note_ticks;  // ticks of the selected value, without the dot
extern int16_t sel_whole, sel_half, sel_quarter, sel_eighth, sel_sixteenth;  // at most one is 1; none for the 32nd
extern int16_t sel_rest, sel_dotted;
extern int16_t sel_sharp, sel_natural, sel_flat;
extern int16_t note_glyph;   // code-page-437 code drawn for the next entry
extern int16_t upper_glyph;  // graphics build: code drawn one row above the note, 0 for none

// The key signature, by stave row 0-24.
extern int16_t key_sharp[25];
extern int16_t key_flat[25];

// The clef and the timing.
extern int16_t bass_clef;      // 1 bass, 0 treble
extern int16_t tempo;          // 0-9
extern int16_t whole_ticks;    // ticks of a whole note
extern int16_t measure_ticks;  // ticks of a measure
extern int16_t measure_fill;   // ticks entered since the last bar line

// The stave cursor.
extern int16_t cursor_row;    // 2-17
extern int16_t cursor_col;    // screen column
extern int16_t first_col;     // leftmost column the cursor can go back to
extern uint8_t under_cursor;  // character the cursor mark covers

// The defined block.
extern int16_t block_start, block_end, block_length, block_defined, insert_after;
// 1 while the message refusing a block answer stands on the status row.
extern int16_t block_refusal_shown;

// The factors, single precision.
extern float octave_factor;
extern float speed_factor;

// Menu flow: ends the main menu's play loop and the alter loop.
extern int16_t load_stop;

// The key summary (text build with help): images of the editor screen and of
// the drawn summary, obtained at start; help_ready once the summary is drawn.
extern std::unique_ptr<ScreenImage> editor_image;
extern std::unique_ptr<ScreenImage> help_image;
extern int16_t help_ready;

// Empties the song for a new one.
void song_reset();
// Every variable above back to its start value (the build profile stays).
void state_clear_all();
