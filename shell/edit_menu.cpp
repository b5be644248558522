// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdint>

#include "console/console.hpp"
#include "console/devices.hpp"
#include "console/prompt.hpp"
#include "editor/editor.hpp"
#include "shell/shell.hpp"
#include "songfile/songfile.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"

namespace {

// The octave change leaves every pitch from here up alone, so that rests
// (REST_PITCH) stay rests.
constexpr uint16_t TRANSPOSE_LIMIT = 25000;
constexpr uint16_t LONGEST_DURATION = 0xFFFF;

// The work area of the menu: the prompts of choices 1 and 2 and their
// answers, blanked when a choice is done.
constexpr int16_t WORK_TOP = 15, WORK_LEFT = 1, WORK_BOTTOM = 23, WORK_RIGHT = 78;
constexpr int16_t ECHO_ROW = 14, ECHO_COL = 50;
constexpr int16_t KEPT_IN_PART_ROW = 12;

void draw_edit_menu() {
  con_clear();
  con_goto(2, 34);
  con_puts("Staverly");
  con_goto(4, 35);
  con_puts("Edit Menu");
  con_goto(7, 31);
  con_puts("[1]  Change Octave");
  con_goto(8, 31);
  con_puts("[2]  Change Tempo");
  con_goto(9, 31);
  con_puts("[3]  Play Song");
  con_goto(10, 31);
  con_puts("[4]  Save Song");
  con_goto(11, 31);
  con_puts("[5]  To Main Menu");
  // A song longer than this build holds was kept in part: said between the
  // choices and the question, where nothing else is written.
  if (song_file_cut_from > song_count) {
    con_goto(KEPT_IN_PART_ROW, 31);
    con_puts(song_kept_in_part_text().c_str());
  }
  con_goto(14, 31);
  con_puts("Enter your choice: ");
}

// value times factor by the scaling rule, kept within 0 to highest: a large
// or negative factor must not wrap a pitch or a length round to a wrong one.
uint16_t scale_within(uint16_t value, float factor, uint16_t highest) {
  const double product = std::trunc(static_cast<double>(value) * static_cast<double>(factor));
  if (!(product > 0.0)) return 0;
  if (product >= highest) return highest;
  // Within range the product is the scaling rule's own result; values of
  // 32768 and up (lengths only) are counted unsigned, as they are stored.
  if (value <= INT16_MAX) return scale_by_factor(static_cast<int16_t>(value), factor);
  return static_cast<uint16_t>(product);
}

void transpose_song() {
  // Pitches of 32768 and up are beyond hearing; they stay as they are.
  for (int i = 0; i < song_count; ++i) {
    if (song_pitch[i] >= TRANSPOSE_LIMIT) continue;
    const uint16_t pitch = scale_within(song_pitch[i], octave_factor, HIGHEST_PITCH);
    if (pitch != song_pitch[i]) song_changed = 1;
    song_pitch[i] = pitch;
  }
}

void retime_song() {
  for (int i = 0; i < song_count; ++i) {
    const uint16_t duration = scale_within(song_duration[i], speed_factor, LONGEST_DURATION);
    if (duration != song_duration[i]) song_changed = 1;
    song_duration[i] = duration;
  }
}

// A choice that keeps the menu open removes its prompt, answer and echo.
void close_choice() {
  con_clear_window(WORK_TOP, WORK_LEFT, WORK_BOTTOM, WORK_RIGHT);
  con_goto(ECHO_ROW, ECHO_COL);
  con_clear_eol();
}

}  // namespace

void edit_menu() {
  // A song to play or alter: the speaker gets ready while the menu is read.
  // An empty one (no name given at "Enter song: ") sounds nothing.
  if (song_count > 0) devices.speaker->prepare();
  draw_edit_menu();
  for (;;) {
    switch (static_cast<uint8_t>(con_getche())) {
      case '1':
        ask_octave();
        transpose_song();
        break;
      case '2':
        ask_speed();
        retime_song();
        break;
      case '3':
        play_song();
        break;
      case '4':
        // A song that could not be saved stays on offer: ending the menu
        // would let the alter loop empty it.
        if (song_save()) return;
        break;
      case '5':
        load_stop = 1;
        return;
      default:  // any other key, Ctrl-Z and the first half of a function key
        return;
    }
    close_choice();
  }
}

void ask_speed() {
  con_goto(19, 5);
  con_puts("Enter speed adjustment (0.1 - 5.0): ");
  // Ctrl-Z stores nothing: the previous factor is applied again.
  prompt_read("%f", &speed_factor);
  if (speed_factor == 0.0f) speed_factor = 1.0f;
}
