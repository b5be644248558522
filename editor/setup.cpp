// SPDX-License-Identifier: MIT
#include <algorithm>
#include <optional>

#include "console/console.hpp"
#include "console/prompt.hpp"
#include "editor/editor.hpp"
#include "editor/song_view.hpp"
#include "songfile/songfile.hpp"
#include "sound/notation.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"
#include "screen/key_summary.hpp"
#include "screen/prompt_area.hpp"
#include "screen/stave.hpp"

namespace {

// Beat counts outside 1-20 and tempos outside 0-9 are replaced, never asked again.
constexpr int16_t BEATS_MIN = 1, BEATS_MAX = 20, BEATS_DEFAULT = 4;
constexpr int16_t TEMPO_MIN = 0, TEMPO_MAX = 9, TEMPO_DEFAULT = 5;

// One character typed at a question; an empty line, and a Ctrl-Z that ends
// the input, both give 0.
char ask_char(int16_t row, const char* question) {
  prompt_ask(row, question);
  char answer = 0;
  prompt_read("%c", &answer);
  prompt_blank_overflow();
  return answer;
}

// A number typed at a question, read into the variable in place: a line
// without a number keeps what the variable held.
void ask_number(int16_t row, const char* question, int16_t& value, int16_t low, int16_t high, int16_t fallback) {
  prompt_ask(row, question);
  prompt_read("%d", &value);
  prompt_blank_overflow();
  if (value > high || value < low) value = fallback;
}

}  // namespace

void song_setup() {
  song_reset();
  stave_draw_frame();
  ask_clef();
  ask_octave();
  ask_time_signature();
}

void song_setup_opened(const std::string& path, std::span<const uint8_t> bytes) {
  song_reset();
  stave_draw_frame();
  const int32_t entries = song_open(path, bytes);
  ask_clef();
  ask_octave();
  ask_time_signature(true);
  stave_show_song(MarkShown::NO, ViewAt::AS_TYPED, MarkRowAt::LAST_ENTRY);
  // Never cut silently: the status row says how much of the file was kept.
  if (entries > song_count) {
    status_notice(song_kept_in_part_text());
  }
}

void ask_clef() {
  const char answer = ask_char(PROMPT_CLEF_ROW, "Bass or treble clef (B/T)? ");
  if (answer == 'b' || answer == 'B') {
    bass_clef = 1;
    stave_draw_bass_clef();
  } else {
    bass_clef = 0;
  }
}

void ask_octave() {
  // The factor builds on its current value, so it carries from song to song.
  switch (ask_char(PROMPT_OCTAVE_ROW, "Adjust octave up or down (U/D)? ")) {
    case 'U':
    case 'u':
      octave_factor = octave_factor * 2.0f;
      break;
    case 'D':
    case 'd':
      octave_factor = octave_factor * 0.5f;
      break;
    default:
      octave_factor = 1.0f;
      break;
  }
}

void ask_time_signature(bool suggest_from_song) {
  ask_number(PROMPT_BEATS_ROW, "How many beats per measure? ", measure_ticks, BEATS_MIN, BEATS_MAX, BEATS_DEFAULT);
  ask_number(PROMPT_WHOLE_ROW, "How many beats per whole note? ", whole_ticks, BEATS_MIN, BEATS_MAX, BEATS_DEFAULT);
  if (suggest_from_song) {
    // The tempo question keeps what the variable holds on an empty line.
    const auto count = static_cast<size_t>(std::clamp<int>(song_count, 0, SONG_CAPACITY_MAX));
    const std::optional<int16_t> suggested = suggest_tempo(std::span<const uint16_t>(song_duration, count), whole_ticks);
    if (suggested) tempo = *suggested;
  }
  ask_number(PROMPT_TEMPO_ROW, "Enter tempo (0-9): ", tempo, TEMPO_MIN, TEMPO_MAX, TEMPO_DEFAULT);

  stave_draw_time_signature(measure_ticks, whole_ticks);

  // Both beat counts become tick lengths in place.
  const int16_t beat_ticks = static_cast<int16_t>(tempo_table[tempo]);
  whole_ticks = static_cast<int16_t>(whole_ticks * beat_ticks);
  measure_ticks = static_cast<int16_t>(measure_ticks * beat_ticks);
  if (note_ticks == 0) note_ticks = whole_ticks;

  prompt_blank_setup();
  key_summary_hint();
}
