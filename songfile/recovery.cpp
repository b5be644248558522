// SPDX-License-Identifier: MIT
#include "songfile/recovery.hpp"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "files/safe_write.hpp"
#include "songfile/songfile.hpp"
#include "state/song.hpp"

namespace {

constexpr const char* RECOVERED_PREFIX = "recovered-";
constexpr const char* RECOVERED_EXTENSION = ".sng";
// Names tried within one second before giving up.
constexpr int NAMES_PER_SECOND = 99;

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// "/" itself becomes empty, ready for "/" and a name to follow.
std::string without_trailing_slashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// The stamp is 8 digits, a dash and 6 digits, 15 characters in all, the shape kept_name parses
// back; when local time cannot be had, an all-zero stamp of the same shape is used.
std::string stamp_of(std::time_t when) {
  std::tm local{};
  char text[32] = "";
  if (::localtime_r(&when, &local) == nullptr) return "00000000-000000";
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The stamp and the number within its second (1 for none) of a kept song's
// name, or nothing for any other name.
struct KeptName {
  std::string stamp;
  int number = 1;
};

// Empty text is not digits, so a name ending in a bare "-" is refused.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<KeptName> kept_name(std::string_view name) {
  const std::string_view prefix = RECOVERED_PREFIX, extension = RECOVERED_EXTENSION;
  if (!name.starts_with(prefix) || !name.ends_with(extension)) return std::nullopt;
  name.remove_prefix(prefix.size());
  name.remove_suffix(extension.size());
  // YYYYMMDD-HHMMSS, then perhaps -N
  if (name.size() < 15 || !all_digits(name.substr(0, 8)) || name[8] != '-' || !all_digits(name.substr(9, 6))) {
    return std::nullopt;
  }
  // Fixed-width digits make string order the same as time order, which recovered_songs relies on.
  KeptName kept{std::string(name.substr(0, 15))};
  const std::string_view rest = name.substr(15);
  if (rest.empty()) return kept;
  // At most three digits after the dash, so atoi cannot overflow; "-12" gives number 12.
  if (rest[0] != '-' || !all_digits(rest.substr(1)) || rest.size() > 4) return std::nullopt;
  kept.number = std::atoi(std::string(rest.substr(1)).c_str());
  return kept;
}

// The files of the songs Esc discarded since the last save.
std::vector<std::string> discarded_kept;

}  // namespace

// Matches exit codes of the form 128 plus the signal number for these four signals.
bool ended_from_outside(int exit_code) {
  return exit_code == 128 + SIGHUP || exit_code == 128 + SIGINT || exit_code == 128 + SIGTERM ||
         exit_code == 128 + SIGQUIT;
}

// A relative XDG_STATE_HOME is ignored, as is a relative HOME, which falls back to the password
// database.
std::string recovery_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (absolute(state)) {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (!absolute(home)) {
      const passwd* user = ::getpwuid(::getuid());
      home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (!absolute(home)) return {};
    base = without_trailing_slashes(home) + "/.local/state";
  }
  // With XDG_STATE_HOME set to "/", the result is "/staverly" and not "//staverly".
  return without_trailing_slashes(base) + "/staverly";
}

int recovery_folder_check(const std::string& dir) {
  struct stat link {}, folder {};
  // lstat looks at the link itself for its owner; stat below follows it, so a link the user made
  // to a folder someone else owns still fails the owner test.
  if (::lstat(dir.c_str(), &link) != 0) return errno;
  // A link another user made in a folder others may write in (a shared
  // state home) would send the song wherever that user likes.
  if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) return FOLDER_NOT_OWN;
  if (::stat(dir.c_str(), &folder) != 0) return errno;
  if (!S_ISDIR(folder.st_mode)) return ENOTDIR;
  if (folder.st_uid != ::geteuid()) return FOLDER_NOT_OWN;
  // Group or other write permission refuses the folder even though the user owns it.
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0) return FOLDER_OTHERS_MAY_WRITE;
  return 0;
}

std::string recovery_reason(int error) {
  switch (error) {
    case FOLDER_NOT_OWN:
      return "it belongs to another user";
    case FOLDER_OTHERS_MAY_WRITE:
      return "others may write in it (chmod go-w makes it yours alone)";
    default:
      return std::strerror(error);
  }
}

RecoveryOutcome song_recover(const std::string& dir, std::time_t when) {
  // With nothing changed or nothing written, the empty outcome is returned, which recovery_message
  // turns into no line.
  if (song_changed == 0 || song_written_end() <= 0) return {};
  if (dir.empty()) return {false, "", ENOENT};
  if (int error = make_folders(dir, 0700); error != 0) return {false, dir, error};  // its owner's alone
  // The check runs after making the folders, so a folder that already existed with another owner
  // or loose permissions is refused.
  if (int error = recovery_folder_check(dir); error != 0) return {false, dir, error};
  // What Ctrl+S would save: the entries ahead of the count too.
  const std::vector<uint8_t> bytes = song_written_bytes();
  const std::string base = dir + "/" + RECOVERED_PREFIX + stamp_of(when);
  // The outcome starts as EEXIST so the loop runs; it goes on only while the last name was taken,
  // and any other error ends it at once.
  WriteOutcome outcome = WriteOutcome::failed(EEXIST);
  for (int n = 1; n <= NAMES_PER_SECOND && outcome.error == EEXIST; ++n) {
    // n of 1 gives no suffix, n of 2 gives "-2" before the extension.
    const std::string path = base + (n > 1 ? "-" + std::to_string(n) : std::string{}) + RECOVERED_EXTENSION;
    // Whatever the file-creation mask, the song is its owner's alone, and a
    // song kept earlier under that name stays.
    outcome = write_file_through(path, ExistingFile::KEEP, [&bytes](int fd) {
      if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return WriteOutcome::failed(errno);
      return write_bytes(fd, bytes);
    });
    if (outcome.written()) return {true, path, 0};
  }
  // After 99 taken names the error is EEXIST, reported against the folder.
  return {false, dir, outcome.error};
}

RecoveryOutcome song_keep_discarded(const std::string& dir, std::time_t when) {
  RecoveryOutcome kept = song_recover(dir, when);
  // Only a file that was actually written is remembered for removal at the next save.
  if (kept.written) discarded_kept.push_back(kept.path);
  return kept;
}

void song_discarded_saved() {
  // The result of each unlink is not looked at; the list is emptied either way.
  for (const std::string& path : discarded_kept) ::unlink(path.c_str());
  discarded_kept.clear();
}

std::string recovery_message(const RecoveryOutcome& outcome) {
  if (outcome.written) return "the unsaved song was kept in " + outcome.path;
  if (outcome.error == 0) return {};
  // An empty path with an error comes only from an empty dir, meaning no home directory was known.
  if (outcome.path.empty()) return "the unsaved song could not be kept: no home directory to keep it in";
  return "the unsaved song could not be kept in " + outcome.path + ": " + recovery_reason(outcome.error);
}

std::vector<std::string> recovered_songs(const std::string& dir) {
  struct Found {
    KeptName kept;
    std::string name;
  };
  std::vector<Found> found;
  if (dir.empty() || recovery_folder_check(dir) != 0) return {};
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return {};
  while (const dirent* entry = ::readdir(stream)) {
    std::optional<KeptName> kept = kept_name(entry->d_name);
    struct stat st {};
    // fstatat follows links, so a kept name that is a link to a regular file is listed.
    if (!kept || ::fstatat(::dirfd(stream), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back({*kept, entry->d_name});
  }
  ::closedir(stream);
  // Newer stamps come first, and within one second the higher number, the later write, comes
  // first.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.kept.stamp != b.kept.stamp) return a.kept.stamp > b.kept.stamp;
    return a.kept.number > b.kept.number;
  });
  std::vector<std::string> paths;
  for (const Found& f : found) paths.push_back(dir + "/" + f.name);
  return paths;
}
