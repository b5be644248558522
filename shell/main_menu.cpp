// SPDX-License-Identifier: MIT
#include <new>
#include <string>

#include "console/console.hpp"
#include "console/devices.hpp"
#include "console/keys.hpp"
#include "console/program_exit.hpp"
#include "editor/editor.hpp"
#include "shell/shell.hpp"
#include "songfile/songfile.hpp"
#include "sound/sound.hpp"
#include "screen/note_font.hpp"
#include "state/state.hpp"

namespace {

// The two notice lines of the title screen, at (3, 26) and (4, 30).
constexpr const char* NOTICE_WHAT = "A melody editor and player";
constexpr const char* NOTICE_WHO = "2026 The Staverly Project";

void draw_main_menu() {
  con_clear();
  con_goto(2, 32);
  con_puts("Staverly v1.6");
  con_goto(3, 26);
  con_puts(NOTICE_WHAT);
  con_goto(4, 30);
  con_puts(NOTICE_WHO);
  con_goto(10, 30);
  con_puts("[1]  Create a song");
  con_goto(11, 30);
  con_puts("[2]  Play a song");
  con_goto(12, 30);
  con_puts("[3]  Save the song");
  con_goto(13, 30);
  con_puts("[4]  Alter a song");
  con_goto(14, 30);
  con_puts("[5]  Exit to DOS");
  con_goto(17, 30);
  con_puts("Enter your choice: ");
}

// Ctrl+Z is the editor's undo; at the menu, with nothing to undo, it tells
// which key suspends (in the window: puts the window out of the way), on a
// line of its own until the next key.
void show_suspend_hint() {
  con_goto(19, 30);
  con_puts("Nothing to undo here; ");
  con_puts(SUSPEND_KEY_NAME);
  con_puts(build_profile->graphics ? " minimises the window." : " suspends.");
  con_goto(17, 49);
}

// The menus, the song list and the edit menu leave the screen's last row
// empty: a song played there in silence for want of a sound device says so
// there, once.
constexpr int16_t NO_SOUND_ROW = 24;
constexpr int16_t NO_SOUND_COL = 5;

// A save at the menus says what it wrote on the screen drawn next, on a line
// of its own: under the choice at the main menu, on the last row (where
// nothing plays yet) at the song list.
void show_saved_notice(int16_t row, int16_t col, int16_t back_row, int16_t back_col) {
  const std::string notice = song_take_saved_notice();
  if (notice.empty()) return;
  con_goto(row, col);
  con_puts(notice.c_str());
  con_goto(back_row, back_col);
}

void show_no_sound_below() {
  con_goto(NO_SOUND_ROW, NO_SOUND_COL);
  con_puts("No sound device: the notes play in silence");
}

void play_loop() {
  devices.speaker->prepare();  // ready by the time a name is typed
  song_catalogue();
  while (load_stop == 0) {
    song_reset();
    song_load();
    play_song();
  }
  load_stop = 0;
}

// The screen images of the key summary, obtained once for the run.
void obtain_help_images() {
  editor_image.reset(new (std::nothrow) ScreenImage{});
  help_image.reset(new (std::nothrow) ScreenImage{});
  if (!editor_image || !help_image) {
    con_puts("not enough memory\n");
    program_exit(NO_MEMORY_EXIT_CODE);
  }
  help_ready = 0;
}

}  // namespace

void main_menu(const SongToOpen* song) {
  SilenceNoticeAt no_sound(show_no_sound_below);  // the editor has its own place
  if (build_profile->has_help) obtain_help_images();
  if (song != nullptr) {
    // As after "Create a song": the editor on the song, then the song plays.
    devices.speaker->prepare();
    song_setup_opened(song->path, song->bytes);
    editor_run(EditorStart::SONG_DRAWN);
    play_song();
  }
  bool suspend_hint = false;
  for (;;) {
    draw_main_menu();
    if (suspend_hint) show_suspend_hint();
    show_saved_notice(19, 30, 17, 49);
    const int16_t choice = con_getche();
    suspend_hint = choice == -1;  // Ctrl+Z
    switch (choice) {
      case '1':
        devices.speaker->prepare();  // ready by the time the set-up is answered
        song_setup();
        editor_run();
        play_song();
        break;
      case '2':
        play_loop();
        break;
      case '3':
        song_save();
        break;
      case '4':
        alter_loop();
        break;
      case '5':
        con_clear();
        return;
      default:  // anything else, Ctrl-Z and the halves of extended keys: draw the menu again
        break;
    }
  }
}

void alter_loop() {
  load_stop = 0;
  while (load_stop == 0) {
    song_catalogue();
    show_saved_notice(NO_SOUND_ROW, NO_SOUND_COL, 22, 5);
    song_reset();
    song_load();
    edit_menu();
  }
  load_stop = 0;
}

int program_run(const SongToOpen* song) {
  state_clear_all();
  if (build_profile->graphics) {
    // The graphics screen draws the notes and the stave from the font.
    note_font_load();
    con_set_mode(6);
  }
  main_menu(song);
  if (build_profile->graphics) con_set_mode(2);
  return 0;
}
