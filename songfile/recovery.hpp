// SPDX-License-Identifier: MIT
#pragma once
// Songs kept when the program is ended from outside. A song that holds
// changes no save has taken is written, before the program ends, to
// $XDG_STATE_HOME/staverly/ (by default ~/.local/state/staverly/) as
// recovered-YYYYMMDD-HHMMSS.sng in local time, readable by its owner alone;
// it loads like any song file.
#include <ctime>
#include <string>
#include <vector>

// Whether a program ending with this code was ended from outside: by SIGHUP
// (or its terminal going away), SIGINT (or the break key), SIGTERM or
// SIGQUIT.
bool ended_from_outside(int exit_code);

// The folder of kept songs, from the environment; empty when neither
// XDG_STATE_HOME nor a home directory names one.
std::string recovery_dir();

// Why a folder of kept songs is not used, beside the system's error numbers:
// a song written there could be read, or swapped for a forged one, by
// another user.
inline constexpr int FOLDER_NOT_OWN = -2;        // another user owns it, or the link that names it
inline constexpr int FOLDER_OTHERS_MAY_WRITE = -3;  // its group or others may write in it

// 0 when dir is a folder the user owns and no one else may write in (a
// symbolic link to one, made by the user, counts too); otherwise why not: an
// error number or one of the two above.
int recovery_folder_check(const std::string& dir);

// The reason an error of this module stands for, in words.
std::string recovery_reason(int error);

// What song_recover did, for the one line the user is told.
struct RecoveryOutcome {
  bool written = false;  // the song was kept
  std::string path;      // where, or where it was to go
  int error = 0;         // errno of what failed, when it was not written
};

// Writes the song in memory, as Ctrl+S would save it (song_written_bytes), if
// it holds entries changed since the last save or load; nothing otherwise (the outcome then has an empty path and no error).
// A name already taken in that second gets "-2", "-3" ... before ".sng".
RecoveryOutcome song_recover(const std::string& dir, std::time_t when);

// Esc: the song it discards kept as song_recover keeps one (when it holds
// changes not saved). It stays in the folder until the next song is saved
// (song_discarded_saved), however many songs are discarded meanwhile.
RecoveryOutcome song_keep_discarded(const std::string& dir, std::time_t when);
// A song has been saved: the discarded songs kept since the last save are
// removed.
void song_discarded_saved();

// The line that tells the user what became of the song, or empty when there
// was nothing to keep.
std::string recovery_message(const RecoveryOutcome& outcome);

// The kept songs of dir, by path, the newest first; none from a folder that
// recovery_folder_check refuses.
std::vector<std::string> recovered_songs(const std::string& dir);
