#include "state/state.hpp"

#include <algorithm>

const BuildProfile* build_profile = &text_profile;

uint16_t song_pitch[SONG_CAPACITY_MAX];
uint16_t song_duration[SONG_CAPACITY_MAX];
int16_t song_count;

int16_t note_ticks;
int16_t sel_whole, sel_half, sel_quarter, sel_eighth, sel_sixteenth;
int16_t sel_rest, sel_dotted;
int16_t sel_sharp, sel_natural, sel_flat;
int16_t note_glyph;
int16_t upper_glyph;

int16_t key_sharp[25];
int16_t key_flat[25];

int16_t bass_clef;
int16_t tempo;
int16_t whole_ticks;
int16_t measure_ticks;
int16_t measure_fill;

int16_t cursor_row;
int16_t cursor_col;
int16_t first_col;
uint8_t under_cursor;

int16_t block_start, block_end, block_length, block_defined, insert_after;
int16_t block_refusal_shown;

float octave_factor = 1.0f;
float speed_factor = 1.0f;

int16_t load_stop;

std::unique_ptr<ScreenImage> editor_image;
std::unique_ptr<ScreenImage> help_image;
int16_t help_ready;

int16_t song_capacity() { return build_profile->song_capacity; }

void song_reset() {
  measure_fill = 0;
  song_count = 0;
  bass_clef = 0;
  first_col = 6;
  std::fill(std::begin(song_pitch), std::begin(song_pitch) + song_capacity(), uint16_t{0});
  std::fill(std::begin(song_duration), std::begin(song_duration) + song_capacity(), uint16_t{0});
  std::fill(std::begin(key_sharp), std::end(key_sharp), int16_t{0});
  std::fill(std::begin(key_flat), std::end(key_flat), int16_t{0});
}

void state_clear_all() {
  std::fill(std::begin(song_pitch), std::end(song_pitch), uint16_t{0});
  std::fill(std::begin(song_duration), std::end(song_duration), uint16_t{0});
  song_count = 0;
  note_ticks = 0;
  sel_whole = sel_half = sel_quarter = sel_eighth = sel_sixteenth = 0;
  sel_rest = sel_dotted = 0;
  sel_sharp = sel_natural = sel_flat = 0;
  note_glyph = 0;
  upper_glyph = 0;
  std::fill(std::begin(key_sharp), std::end(key_sharp), int16_t{0});
  std::fill(std::begin(key_flat), std::end(key_flat), int16_t{0});
  bass_clef = tempo = whole_ticks = measure_ticks = measure_fill = 0;
  cursor_row = cursor_col = first_col = 0;
  under_cursor = 0;
  block_start = block_end = block_length = block_defined = insert_after = 0;
  block_refusal_shown = 0;
  octave_factor = 1.0f;
  speed_factor = 1.0f;
  load_stop = 0;
  editor_image.reset();
  help_image.reset();
  help_ready = 0;
}
