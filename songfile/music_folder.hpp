// SPDX-License-Identifier: MIT
#pragma once
// The songs folder in the user's music folder, where an editor started from
// the desktop keeps its songs rather than loose in the home folder:
// $XDG_MUSIC_DIR/Staverly, the music folder as the environment or the
// desktop's user-dirs.dirs names it, else ~/Music/Staverly.
#include <string>

// The folder's path; empty when no home folder is known.
std::string music_songs_dir();

// What entering the folder did.
struct MusicFolderOutcome {
  std::string path;  // the folder, or where it was to be
  int error = 0;     // errno of what failed; 0 when the program now works there
};

// Makes the folder and every missing one above it, and makes it the current
// directory, where songs are saved, listed and loaded.
MusicFolderOutcome enter_music_songs_dir();
