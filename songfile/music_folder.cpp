// SPDX-License-Identifier: MIT
#include "songfile/music_folder.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {

constexpr const char* SONGS_FOLDER = "/Staverly";

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string home_dir() {
  const char* home = std::getenv("HOME");
  if (!absolute(home)) {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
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
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) return home + value.substr(5);
    if (absolute(value.c_str())) return value;
  }
  return {};
}

// Every missing folder of path made, as a user's own folders are.
int make_folders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

std::string music_songs_dir() {
  const std::string home = home_dir();
  const char* music = std::getenv("XDG_MUSIC_DIR");
  std::string base;
  if (absolute(music)) {
    base = music;
  } else if (!home.empty()) {
    base = music_dir_of_user_dirs(home);
    if (base.empty()) base = home + "/Music";
  }
  if (base.empty()) return {};
  base = without_trailing_slashes(base);
  return (base == "/" ? std::string{} : base) + SONGS_FOLDER;
}

MusicFolderOutcome enter_music_songs_dir() {
  MusicFolderOutcome outcome{music_songs_dir(), 0};
  if (outcome.path.empty()) {
    outcome.error = ENOENT;
    return outcome;
  }
  if (int error = make_folders(outcome.path); error != 0) {
    outcome.error = error;
    return outcome;
  }
  if (::chdir(outcome.path.c_str()) != 0) outcome.error = errno;
  return outcome;
}
