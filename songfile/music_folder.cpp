// SPDX-License-Identifier: MIT
#include "songfile/music_folder.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "files/safe_write.hpp"

namespace {

constexpr const char* SONGS_FOLDER = "/Staverly";

// A null pointer counts as not absolute, so an unset variable and a relative value both fall
// through to the next source.
bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// A lone "/" is kept, because the loop stops at one character; "/home/u//" becomes "/home/u".
std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string home_dir() {
  const char* home = std::getenv("HOME");
  // HOME is used only when it is an absolute path; otherwise the password database entry of the
  // real user is tried.
  if (!absolute(home)) {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  // Empty when neither source gives an absolute path, which music_songs_dir reads as no home
  // known.
  return absolute(home) ? without_trailing_slashes(home) : std::string{};
}

// XDG_MUSIC_DIR from the desktop's user-dirs.dirs: a line
// XDG_MUSIC_DIR="$HOME/Music" (or an absolute path) as xdg-user-dirs writes
// it; empty when there is none.
std::string music_dir_of_user_dirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file = (absolute(config) ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  const std::string key = "XDG_MUSIC_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    // Only lines that start with the key and end in a quote are taken; any other line is skipped
    // and the search goes on.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // "$HOME/Music" becomes the home path plus "/Music"; "$HOMEX" is refused because the character
    // after "$HOME" must be a slash or nothing.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) return home + value.substr(5);
    if (absolute(value.c_str())) return value;
  }
  return {};
}

}  // namespace

std::string music_songs_dir() {
  const std::string home = home_dir();
  const char* music = std::getenv("XDG_MUSIC_DIR");
  std::string base;
  // The environment variable wins over user-dirs.dirs, and ~/Music is the last resort.
  if (absolute(music)) {
    base = music;
  } else if (!home.empty()) {
    base = music_dir_of_user_dirs(home);
    if (base.empty()) base = home + "/Music";
  }
  if (base.empty()) return {};
  base = without_trailing_slashes(base);
  // A music folder of "/" would otherwise give "//Staverly".
  return (base == "/" ? std::string{} : base) + SONGS_FOLDER;
}

MusicFolderOutcome enter_music_songs_dir() {
  MusicFolderOutcome outcome{music_songs_dir(), 0};
  if (outcome.path.empty()) {
    // No path means no home was found, reported as ENOENT.
    outcome.error = ENOENT;
    return outcome;
  }
  if (int error = make_folders(outcome.path, 0777); error != 0) {  // as a user's own folders are
    outcome.error = error;
    return outcome;
  }
  // On failure the path is still returned, so the message can name where the program meant to
  // work.
  if (::chdir(outcome.path.c_str()) != 0) outcome.error = errno;
  return outcome;
}
