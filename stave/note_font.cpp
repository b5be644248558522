/*
 * Loads the graphics build's note font, trying the current directory first and then the program's
 * directory, and hands the table to the console. read_font turns each failure into a reason the
 * user can read, and note_font_load joins both reasons into one NoteFontError. note_font is
 * replaced only after a full read, so a failed load leaves the earlier table in place.
 */
#include "stave/note_font.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "console/console.hpp"


namespace {

// Reads the whole table from path; on failure returns why, for the user.
std::optional<std::string> read_font(const std::string& path, NoteFontTable& table) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string(std::strerror(errno));
  size_t got = std::fread(table.data(), 1, table.size(), file);
  bool failed = std::ferror(file) != 0;
  // errno is kept before fclose, which may change it.
  int read_errno = errno;
  std::fclose(file);
  if (failed) return std::string(std::strerror(read_errno));
  if (got < table.size()) {
    return "it holds " + std::to_string(got) + " bytes, " + std::to_string(table.size()) + " are needed";
  }
  return std::nullopt;
}

}  // namespace

void note_font_load() {
  auto table = std::make_unique<NoteFontTable>();
  std::string reasons;
  std::optional<std::string> failure = read_font(NOTE_FONT_FILE, *table);
  if (failure) {
    reasons = std::string("in the current directory: ") + *failure;
    if (!program_dir.empty()) {
      std::string beside = program_dir + "/" + NOTE_FONT_FILE;
      // The same table is reused, and a full second read overwrites whatever the first read left
      // in it.
      failure = read_font(beside, *table);
      if (failure) reasons += "; beside the program (" + beside + "): " + *failure;
    }
  }
  if (failure) {
    throw NoteFontError(std::string("cannot read the note font \"") + NOTE_FONT_FILE + "\": " + reasons);
  }
  note_font = std::move(table);
  con_set_note_font(*note_font);
}
