// SPDX-License-Identifier: MIT
#pragma once
// The menu shell: start-up, the main menu and its loops, and the edit menu.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A song named on the command line, read before the screen was taken.
struct SongToOpen {
  std::string path;
  std::vector<uint8_t> bytes;
};

// Start-up and the main menu, for the build set in build_profile; with a
// song, the song is opened in the editor first, as "Create a song" would
// have made it, and the main menu follows. Returns the exit code;
// program_exit throws ProgramExit for the other ways out.
int program_run(const SongToOpen* song = nullptr);

// How a run of the program ended.
struct ProgramEnding {
  int code = 0;
  bool screen_drawn = true;  // false: it ended before anything was drawn
  std::string failure;       // why it failed, for standard error once the screen is back; empty for none
  std::string song_kept;     // what became of a song left unsaved, likewise
};
// What keeps the song in memory after an ending that would lose it, and the
// line that says where it went (empty for nothing to say).
using SongKeeper = std::function<std::string()>;
// The song kept in the folder of kept songs (songfile/recovery.hpp).
std::string song_keep_for_recovery();
// program_run with every way out taken: program_exit's code; a note font
// that cannot be loaded; and what nothing nearer took, running out of
// memory anywhere (std::bad_alloc) or any other failure, which ends the
// program with a message. An ending asked from outside, or such a failure,
// has `keep` keep the song first, as it would otherwise be lost.
ProgramEnding program_run_to_end(const SongToOpen* song, const SongKeeper& keep = song_keep_for_recovery);
void main_menu(const SongToOpen* song = nullptr);
void alter_loop();

// Edit menu.
void edit_menu();
void ask_speed();
