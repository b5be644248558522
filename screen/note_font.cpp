// SPDX-License-Identifier: MIT
#include "screen/note_font.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "console/console.hpp"


namespace {

// Why a name that is there cannot be a font: a pipe would wait for a writer
// that may never come and opening a device may set it going, so anything but
// a plain file is refused before it is opened, and again once open in case
// it was swapped in between.
std::optional<std::string> not_a_font_file(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return std::string("Not a regular file");
  return std::nullopt;
}

// Reads the whole table from path; on failure returns why, for the user.
std::optional<std::string> read_font(const std::string& path, NoteFontTable& table) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::string(std::strerror(errno));
  if (auto refusal = not_a_font_file(st)) return refusal;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  std::optional<std::string> failure;
  size_t got = 0;
  if (::fstat(fd, &st) != 0) {
    failure = std::strerror(errno);
  } else {
    failure = not_a_font_file(st);
  }
  while (!failure && got < table.size()) {
    const ssize_t n = ::read(fd, table.data() + got, table.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = std::strerror(errno);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (failure) return failure;
  if (got < table.size()) {
    return "it holds " + std::to_string(got) + " bytes, " + std::to_string(table.size()) + " are needed";
  }
  return std::nullopt;
}

}  // namespace

std::vector<NoteFontPlace> note_font_places(const std::string& program_dir) {
  std::vector<NoteFontPlace> places{{NOTE_FONT_FILE, "in the current directory"}};
  if (program_dir.empty()) return places;
  const std::filesystem::path program(program_dir);
  const std::string beside = (program / NOTE_FONT_FILE).string();
  const std::string installed = (program / STAVERLY_DATA_FROM_PROGRAM / NOTE_FONT_FILE).lexically_normal().string();
  places.push_back({beside, "beside the program (" + beside + ")"});
  if (installed != beside) places.push_back({installed, "in " + installed});
  return places;
}

void note_font_load() {
  auto table = std::make_unique<NoteFontTable>();
  std::string reasons;
  for (const NoteFontPlace& place : note_font_places(program_dir)) {
    const std::optional<std::string> failure = read_font(place.path, *table);
    if (!failure) {
      note_font = std::move(table);
      con_set_note_font(*note_font);
      return;
    }
    reasons += (reasons.empty() ? "" : "; ") + place.told + ": " + *failure;
  }
  throw NoteFontError(std::string("cannot read the note font \"") + NOTE_FONT_FILE + "\": " + reasons);
}
