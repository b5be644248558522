#pragma once
// The menu shell: start-up, the main menu and its loops, and the edit menu.

// Start-up and the main menu, for the build set in build_profile. Returns the
// exit code; program_exit throws ProgramExit for the other ways out.
int program_run();
void main_menu();
void alter_loop();

// Edit menu.
void edit_menu();
void ask_speed();
