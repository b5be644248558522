// SPDX-License-Identifier: MIT
#pragma once
// Signals while the program holds the terminal, and the terminal put back
// after a crash.
//
// The handlers only set a flag and wake the key wait, or, for a crash, put
// the terminal back with bytes prepared beforehand and die of the same
// signal. The terminal acts on the flags where it waits for keys. The ending
// signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are the program's own ending
// (console/ending.hpp), which the terminal catches while it is held.
#include <termios.h>

#include <string>

// Opens the pipe that wakes the key wait and installs the handlers of the
// crash signals, SIGWINCH and SIGTSTP, keeping those found. Called before
// curses starts, so that curses installs none of its own. False when the
// pipe cannot be made.
bool signals_install();

// The handlers found put back, and the pipe closed.
void signals_restore();

// Readable when a handler has run since signals_drain_wake().
int signals_wake_fd();
void signals_drain_wake();

// The window changed size since last asked.
bool signals_take_resize();
// Counts as a change of size, for when the window may have changed unseen.
void signals_note_resize();

// SIGTSTP came from outside since last asked (Ctrl-Z is a key here).
bool signals_take_stop();
// Stops the program as SIGTSTP does by default; returns once continued.
void signals_stop_now();
// Stops the program's process group (its job) as Ctrl-Z in a shell's
// terminal does; returns once continued. Where no shell could continue it
// (an orphaned process group), the system does not stop it and this returns
// at once.
void signals_stop_job();
// The program was not started with SIGTSTP ignored.
bool signals_stop_allowed();

// --- Crash restore ---------------------------------------------------------

// Keeps, where a crash handler can reach them, the terminal's modes as the
// program found them and the bytes that put the screen back (leave the
// alternate screen, show the cursor).
void crash_restore_prepare(const termios& modes_found, const std::string& reset_bytes);

// Whether the program holds the terminal now, so that a crash must put it
// back.
void crash_restore_arm(bool terminal_taken);

// Puts the terminal back at once, if it is held: async-signal-safe, for a
// program about to die of a signal.
void crash_restore_now();
