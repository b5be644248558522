// SPDX-License-Identifier: MIT
// The reading half of songfile/disk.hpp: a song file read, the catalogue listed.
#include "songfile/disk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "files/path_parts.hpp"
#include "songfile/format.hpp"

namespace {

constexpr size_t SONG_FILE_SLOTS_READ_MAX = size_t{16} << 20;

bool is_regular_file(int dir_fd, const char* name) {
  struct stat st {};
  return ::fstatat(dir_fd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

// The regular file of dir whose name equals base but for letter case; the
// first in byte order when there are several.
std::optional<std::string> find_any_case(const PathParts& parts) {
  DIR* dir = ::opendir(parts.dir.c_str());
  if (dir == nullptr) return std::nullopt;
  const std::string wanted = file_name_folded(parts.base);
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (file_name_folded(name) != wanted || !is_regular_file(::dirfd(dir), entry->d_name)) continue;
    if (!found || name < *found) found = name;
  }
  ::closedir(dir);
  return found;
}

// Reads what the file holds, up to max_bytes: room for the size it has when
// opened (and a byte more, to see it end), grown while it is found longer.
int read_open_file(int fd, size_t max_bytes, std::vector<uint8_t>& bytes, FileId* read_from) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return NOT_REGULAR_FILE;
  if (read_from != nullptr) *read_from = FileId{st.st_dev, st.st_ino};
  constexpr size_t GROWTH_MIN = 64 * 1024;
  const size_t size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  bytes.clear();
  bytes.resize(std::min(max_bytes, size < max_bytes ? size + 1 : max_bytes));
  size_t done = 0;
  while (done < max_bytes) {
    if (done == bytes.size()) bytes.resize(std::min(max_bytes, std::max(2 * bytes.size(), GROWTH_MIN)));
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return 0;
}

}  // namespace

// The song file at path, opened for reading. Its type is looked at before it
// is opened: opening a device can do something (rewind a tape, wake a line),
// and a pipe may wait for a writer that never comes. The open itself waits
// for nothing and takes no terminal, should the name change in between; the
// read checks the type again on the open file.
int open_song_file(const std::string& path, int& fd) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return NOT_REGULAR_FILE;
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  return fd < 0 ? errno : 0;
}

bool FileId::is(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

int read_file_any_case(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes, FileId* read_from) {
  int fd = -1;
  int error = open_song_file(path, fd);
  if (error == ENOENT) {
    const PathParts parts = split_path(path);
    const std::optional<std::string> other = find_any_case(parts);
    if (!other) return error;
    error = open_song_file(join_path(parts.dir, *other), fd);
  }
  if (error != 0) return error;
  error = read_open_file(fd, max_bytes, bytes, read_from);
  ::close(fd);
  return error;
}

std::string path_in_any_case(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return path;
  const PathParts parts = split_path(path);
  const std::optional<std::string> other = find_any_case(parts);
  if (!other) return path;
  return path.find('/') == std::string::npos ? *other : join_path(parts.dir, *other);
}

int64_t song_file_slots_at(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const auto size = static_cast<uint64_t>(st.st_size);
  // The padding a load stops at is looked for in a file of a song's size;
  // one larger than any song counts whole, and so does one that cannot be
  // read (a save may still replace it).
  std::vector<uint8_t> bytes;
  if (size <= SONG_FILE_SLOTS_READ_MAX && read_file_any_case(path, SONG_FILE_SLOTS_READ_MAX, bytes) == 0) {
    return static_cast<int64_t>(song_file_slots(bytes));
  }
  return static_cast<int64_t>((size + 3) / 4);
}

int read_song_notes(const std::string& path, size_t max_notes, Notes& notes) {
  std::vector<uint8_t> bytes;
  if (const int error = read_file_any_case(path, song_bytes_for(max_notes), bytes); error != 0) return error;
  notes = decode_notes(bytes, max_notes);
  return 0;
}

int list_song_names(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return errno;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (entry == nullptr) break;
    std::optional<std::string> name = catalogue_name(entry->d_name);
    if (name && is_regular_file(::dirfd(stream), entry->d_name)) names.push_back(std::move(*name));
  }
  const int error = errno;
  ::closedir(stream);
  if (error != 0) {
    names.clear();
    return error;
  }
  std::sort(names.begin(), names.end(), catalogue_before);
  return 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
