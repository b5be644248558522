// SPDX-License-Identifier: MIT
#pragma once
// The menu shell: start-up, the main menu and its loops, and the edit menu.

#include <cstdint>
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
void main_menu(const SongToOpen* song = nullptr);
void alter_loop();

// Edit menu.
void edit_menu();
void ask_speed();
