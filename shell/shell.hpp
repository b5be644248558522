#pragma once
// The menu shell: start-up, the main menu and its loops, the set-up
// questions of a new song and the edit menu.

// Start-up and the main menu, for the build set in build_profile. Returns the
// exit code; program_exit throws ProgramExit for the other ways out.
int program_run();
void main_menu();
void alter_loop();

// Set-up questions.
void song_setup();
void ask_clef();
void ask_octave();
void ask_time_signature();

// Edit menu.
void edit_menu();
void ask_speed();
