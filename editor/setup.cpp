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
#include "screen/stave.hpp"

namespace {

// Beat counts outside 1-20 and tempos outside 0-9 are replaced, never asked again.
constexpr int16_t BEATS_MIN = 1, BEATS_MAX = 20, BEATS_DEFAULT = 4;
constexpr int16_t TEMPO_MIN = 0, TEMPO_MAX = 9, TEMPO_DEFAULT = 5;

// One character typed at a question; an empty line, and a Ctrl-Z that ends
// the input, both give 0.
char ask_char(int16_t row, const char* question) {
  con_goto(row, 5);
  con_puts(question);
  char answer = 0;
  prompt_read("%c", &answer);
  prompt_blank_overflow();
  return answer;
}

// A number typed at a question, read into the variable in place: a line
// without a number keeps what the variable held.
void ask_number(int16_t row, const char* question, int16_t& value, int16_t low, int16_t high, int16_t fallback) {
  con_goto(row, 5);
  con_puts(question);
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
    status_notice("Kept " + std::to_string(song_count) + " of " + std::to_string(entries) + " entries");
  }
}

void ask_clef() {
  const char answer = ask_char(18, "Bass or treble clef (B/T)? ");
  if (answer == 'b' || answer == 'B') {
    bass_clef = 1;
    // The word BASS beside the four spaces of the stave; the treble clef has no mark.
    const char* letters = "BASS";
    for (int16_t i = 0; i < 4; ++i) {
      con_goto(static_cast<int16_t>(STAVE_TOP_LINE_ROW + 1 + 2 * i), STAVE_CLEF_COL);
      con_putc(static_cast<uint8_t>(letters[i]));
    }
  } else {
    bass_clef = 0;
  }
}

void ask_octave() {
  // The factor builds on its current value, so it carries from song to song.
  switch (ask_char(19, "Adjust octave up or down (U/D)? ")) {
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
  ask_number(20, "How many beats per measure? ", measure_ticks, BEATS_MIN, BEATS_MAX, BEATS_DEFAULT);
  ask_number(21, "How many beats per whole note? ", whole_ticks, BEATS_MIN, BEATS_MAX, BEATS_DEFAULT);
  if (suggest_from_song) {
    // The tempo question keeps what the variable holds on an empty line.
    const auto count = static_cast<size_t>(std::clamp<int>(song_count, 0, SONG_CAPACITY_MAX));
    const std::optional<int16_t> suggested = suggest_tempo(std::span<const uint16_t>(song_duration, count), whole_ticks);
    if (suggested) tempo = *suggested;
  }
  ask_number(22, "Enter tempo (0-9): ", tempo, TEMPO_MIN, TEMPO_MAX, TEMPO_DEFAULT);

  // The signature is written over whatever an earlier one left there.
  constexpr int16_t above = STAVE_MIDDLE_LINE_ROW - 1, below = STAVE_MIDDLE_LINE_ROW + 1;
  con_goto(above, STAVE_SIGNATURE_COL);
  con_printf("%d", measure_ticks);
  con_goto(STAVE_MIDDLE_LINE_ROW, STAVE_SIGNATURE_COL);
  con_putc(STAVE_LINE);
  con_goto(below, STAVE_SIGNATURE_COL);
  con_printf("%d", whole_ticks);
  con_goto(below, STAVE_SIGNATURE_COL + 1);
  con_putc(' ');

  // Both beat counts become tick lengths in place.
  const int16_t beat_ticks = static_cast<int16_t>(tempo_table[tempo]);
  whole_ticks = static_cast<int16_t>(whole_ticks * beat_ticks);
  measure_ticks = static_cast<int16_t>(measure_ticks * beat_ticks);
  if (note_ticks == 0) note_ticks = whole_ticks;

  con_clear_window(18, 5, 22, 79);
  if (build_profile->has_help) {
    con_goto(23, 33);
    con_puts("Hit ? for help");
  }
}
