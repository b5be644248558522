// SPDX-License-Identifier: MIT
#include "files/safe_write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

#include "files/path_parts.hpp"

namespace {

// The temporary file a write is making, for remove_unfinished_file: a plain
// buffer, which a signal handler may read. Empty while no write is under way.
char unfinished_path[PATH_MAX + 1] = "";
std::atomic<bool> unfinished{false};

void note_unfinished(const std::string& path) {
  if (path.size() > PATH_MAX) return;  // the system could not have made it
  unfinished.store(false);
  std::memcpy(unfinished_path, path.c_str(), path.size() + 1);
  unfinished.store(true);
}

void forget_unfinished() { unfinished.store(false); }

// Attempts at a free temporary name before giving up.
constexpr int TEMPORARY_NAME_TRIES = 100;
// Symbolic links followed from a song name before giving up, as the system
// gives up on a longer chain.
constexpr int LINK_HOPS_MAX = 40;

// The hidden temporary file a save writes beside the song: the song's name,
// the saving process and an attempt number, ".tune.sng.4711-0.tmp".
std::string temporary_name(const std::string& base, pid_t pid, int attempt) {
  return "." + base + "." + std::to_string(pid) + "-" + std::to_string(attempt) + ".tmp";
}

// The process that wrote temporary file name for song base, or nothing when
// name is no such file.
std::optional<pid_t> temporary_owner(std::string_view name, const std::string& base) {
  const std::string prefix = "." + base + ".";
  constexpr std::string_view suffix = ".tmp";
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return std::nullopt;
  }
  const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const char* const end = middle.data() + middle.size();
  pid_t pid = 0;
  const auto [after_pid, pid_error] = std::from_chars(middle.data(), end, pid);
  if (pid_error != std::errc() || pid <= 0 || after_pid == end || *after_pid != '-') return std::nullopt;
  unsigned attempt = 0;
  const auto [after_attempt, attempt_error] = std::from_chars(after_pid + 1, end, attempt);
  if (attempt_error != std::errc() || after_attempt != end) return std::nullopt;
  return pid;
}

// A save killed between its temporary file and the rename leaves the
// temporary file behind. Those of this song whose process no longer runs are
// removed; one of a process still running (another save under way, or a
// number taken again by an unrelated process) is left alone.
void remove_leftovers(const PathParts& target) {
  DIR* dir = ::opendir(target.dir.c_str());
  if (dir == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<pid_t> owner = temporary_owner(entry->d_name, target.base);
    if (!owner || *owner == self) continue;
    if (::kill(*owner, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates a new, empty temporary file in dir with the given mode (less the
// umask); fd and its path come back.
int create_temporary(const PathParts& target, mode_t mode, int& fd, std::string& temp_path) {
  for (int attempt = 0; attempt < TEMPORARY_NAME_TRIES; ++attempt) {
    temp_path = join_path(target.dir, temporary_name(target.base, ::getpid(), attempt));
    fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The file a save replaces: the name itself or, when the name is a symbolic
// link, the file at the end of its chain of links, so that the link stays and
// the song it points to is brought up to date. A chain that ends at no file
// gives that missing file, which the save then creates.
int follow_links(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    // A name that cannot be looked at is left for the save to report.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    if (hops == LINK_HOPS_MAX) return ELOOP;
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), text.data(), text.size());
    if (n < 0) return errno;
    if (n == 0) return ENOENT;
    if (static_cast<size_t>(n) == text.size()) return ENAMETOOLONG;
    text.resize(static_cast<size_t>(n));
    // A relative link is read from the directory that holds it.
    target = text.front() == '/' ? text : join_path(split_path(target).dir, text);
  }
}

// What the file a save replaces passes on to the new one.
struct OldFile {
  bool exists = false;  // false for a new song
  mode_t mode = 0;      // its permission bits
  gid_t group = 0;      // its group
};

// Whether the song at target may be replaced, and what the new file keeps of
// it. The rename would go around the file's own permission, so a song this
// user could not write is refused as a write would be. Only a regular file is
// replaced: a save never puts a song in the place of a directory, a device
// or a pipe.
int check_replaceable(const std::string& target, OldFile& old) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return 0;  // a new song; creating it says what fails
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return NOT_REGULAR_FILE;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  old = {true, static_cast<mode_t>(st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)), st.st_gid};
  return 0;
}

// The new file takes the old one's group where this user may give it that
// group, and its permission bits. Where the group cannot be kept (one the
// user is not in), the group's permissions are not given to the user's own
// group instead. A file system without modes leaves the new file as created,
// its owner's alone.
void keep_permissions(int fd, const OldFile& old) {
  mode_t mode = old.mode;
  struct stat st {};
  if (::fchown(fd, static_cast<uid_t>(-1), old.group) != 0 && (::fstat(fd, &st) != 0 || st.st_gid != old.group)) {
    mode &= ~static_cast<mode_t>(S_IRWXG);
  }
  ::fchmod(fd, mode);  // where it fails, the owner-only mode of creation stays
}

int rename_over(const std::string& temp_path, const std::string& path) {
  return ::rename(temp_path.c_str(), path.c_str()) == 0 ? 0 : errno;
}

// Puts the temporary in place only when nothing has the name: a hard link
// fails on an existing name in one step, so no check can be overtaken.
// File systems without hard links get the check and the rename instead.
int rename_beside(const std::string& temp_path, const std::string& path) {
  if (::link(temp_path.c_str(), path.c_str()) == 0) {
    ::unlink(temp_path.c_str());
    return 0;
  }
  const int error = errno;
  if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK) return error;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return EEXIST;
  return rename_over(temp_path, path);
}

}  // namespace

void remove_unfinished_file() {
  if (unfinished.load()) ::unlink(unfinished_path);
}

std::string error_text(int error) {
  if (error == 0) return {};
  if (error == NOT_REGULAR_FILE) return "not a regular file";
  return std::strerror(error);
}

WriteOutcome WriteOutcome::failed(int error) { return WriteOutcome{error, error_text(error)}; }

WriteOutcome write_bytes(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return WriteOutcome::failed(errno);
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

WriteOutcome write_file_replacing(const std::string& path, std::span<const uint8_t> bytes) {
  return write_file_through(path, ExistingFile::REPLACE, [&](int fd) { return write_bytes(fd, bytes); });
}

WriteOutcome write_file_through(const std::string& path, ExistingFile existing, const ContentWriter& write_to) {
  struct stat st {};
  if (existing == ExistingFile::KEEP && ::lstat(path.c_str(), &st) == 0) return WriteOutcome::failed(EEXIST);  // a link to nothing too
  std::string target;
  if (int error = follow_links(path, target); error != 0) return WriteOutcome::failed(error);
  OldFile old;
  if (int error = check_replaceable(target, old); error != 0) return WriteOutcome::failed(error);
  const PathParts parts = split_path(target);
  remove_leftovers(parts);
  int fd = -1;
  std::string temp_path;
  // Until it takes the old file's permissions, the new file is its owner's
  // alone: a private song is never readable by others on its way.
  const mode_t create_mode = old.exists ? S_IRUSR | S_IWUSR : 0666;
  if (int error = create_temporary(parts, create_mode, fd, temp_path); error != 0) return WriteOutcome::failed(error);
  note_unfinished(temp_path);

  WriteOutcome outcome;
  try {
    outcome = write_to(fd);
  } catch (const std::bad_alloc&) {
    // A writer that ran out of memory wrote nothing whole: the old file
    // stays, and the temporary one goes.
    outcome = WriteOutcome::because("not enough memory");
  }
  int error = 0;
  if (outcome.written() && old.exists) keep_permissions(fd, old);
  if (outcome.written() && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (outcome.written() && error == 0) {
    error = existing == ExistingFile::REPLACE ? rename_over(temp_path, target) : rename_beside(temp_path, target);
  }
  if (outcome.written() && error != 0) outcome = WriteOutcome::failed(error);
  if (!outcome.written()) ::unlink(temp_path.c_str());
  forget_unfinished();
  if (!outcome.written()) return outcome;
  // The rename is recorded in the directory; flushing it makes the new file
  // survive a power cut. The file is in place either way, so a directory that
  // cannot be flushed is no failure of the write.
  const int dir_fd = ::open(parts.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return {};
}

int make_folders(const std::string& path, unsigned mode) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}
