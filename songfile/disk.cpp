#include "songfile/disk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "songfile/format.hpp"

namespace {

// Attempts at a free temporary name before giving up.
constexpr int TEMPORARY_NAME_TRIES = 100;

struct PathParts {
  std::string dir;   // "." when the path names no directory
  std::string base;  // the last component
};

PathParts split_path(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string join(const std::string& dir, const std::string& base) {
  if (dir == "/") return "/" + base;
  return dir + "/" + base;
}

// Creates a new, empty temporary file in dir; fd and its path come back.
int create_temporary(const PathParts& target, int& fd, std::string& temp_path) {
  for (int attempt = 0; attempt < TEMPORARY_NAME_TRIES; ++attempt) {
    temp_path = join(target.dir, "." + target.base + "." + std::to_string(::getpid()) + "-" +
                                     std::to_string(attempt) + ".tmp");
    fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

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

int read_open_file(int fd, size_t max_bytes, std::vector<uint8_t>& bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return NOT_REGULAR_FILE;
  bytes.assign(max_bytes, 0);
  size_t done = 0;
  while (done < max_bytes) {
    const ssize_t n = ::read(fd, bytes.data() + done, max_bytes - done);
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

int write_bytes(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int write_file_replacing(const std::string& path, std::span<const uint8_t> bytes) {
  return write_file_through(path, ExistingFile::REPLACE, [&](int fd) { return write_bytes(fd, bytes); });
}

int write_file_through(const std::string& path, ExistingFile existing, const std::function<int(int fd)>& write_to) {
  const PathParts parts = split_path(path);
  int fd = -1;
  std::string temp_path;
  if (int error = create_temporary(parts, fd, temp_path); error != 0) return error;

  int error = write_to(fd);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = existing == ExistingFile::REPLACE ? rename_over(temp_path, path) : rename_beside(temp_path, path);
  if (error != 0) {
    ::unlink(temp_path.c_str());
    return error;
  }
  // The rename is recorded in the directory; flushing it makes the new song
  // survive a power cut. The song is in place either way, so a directory that
  // cannot be flushed is no failure of the save.
  const int dir_fd = ::open(parts.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return 0;
}

// A pipe opened for reading waits for a writer that may never come; not
// waiting lets the read see what it is and refuse it.
constexpr int READ_FLAGS = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

int read_file_any_case(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes) {
  int fd = ::open(path.c_str(), READ_FLAGS);
  if (fd < 0) {
    const int error = errno;
    if (error != ENOENT) return error;
    const PathParts parts = split_path(path);
    const std::optional<std::string> other = find_any_case(parts);
    if (!other) return error;
    fd = ::open(join(parts.dir, *other).c_str(), READ_FLAGS);
    if (fd < 0) return errno;
  }
  const int error = read_open_file(fd, max_bytes, bytes);
  ::close(fd);
  return error;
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
