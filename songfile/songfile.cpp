// SPDX-License-Identifier: MIT
#include "songfile/songfile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/prompt.hpp"
#include "console/cp437.hpp"
#include "songfile/disk.hpp"
#include "songfile/format.hpp"
#include "songfile/recovery.hpp"
#include "state/song.hpp"

namespace {

// Where a failure is told: the row below the name prompts.
constexpr int16_t MESSAGE_ROW = 23;
constexpr int16_t MESSAGE_COL = 5;
constexpr int16_t PROMPT_ROW = 22;
constexpr int16_t PROMPT_COL = 5;
// The menus' saved notice: as wide as a message, and the text of the last
// save until the screen after it takes it.
constexpr size_t SAVED_NOTICE_COLS = 74;
std::string saved_notice;
// Names that fit above the name prompt: rows 0-21, five to a row.
constexpr size_t CATALOGUE_MAX = 22 * 5;
// Columns of one name's cell: eight blanks, then the name.
constexpr size_t CATALOGUE_CELL_COLS = 16;

// The last column a message may use: the edit menu blanks its work area up
// to column 78.
constexpr int16_t MESSAGE_LAST_COL = 78;

// One line at the message place, cut to fit.
void show_message(const std::string& text) {
  con_goto(MESSAGE_ROW, MESSAGE_COL);
  con_clear_eol();
  con_puts(text.substr(0, MESSAGE_LAST_COL - MESSAGE_COL + 1).c_str());
}

// The system's reason for an error, in the screen's characters: the text
// comes in the user's language as UTF-8, and a character the screen cannot
// show becomes '?'.
std::string reason_text(int error) {
  if (error == NOT_REGULAR_FILE) return "Not a regular file";
  return utf8_to_screen_text(std::strerror(error));
}

void clear_message() {
  con_goto(MESSAGE_ROW, MESSAGE_COL);
  con_clear_eol();
}

// A song name as typed at a menu's prompt: the whole line, without the
// blanks around it, and the name that counts there, its first word cut to 8
// characters. Both are empty after Enter alone or Ctrl-Z.
struct TypedName {
  std::string whole;
  std::string cut;
  bool was_cut() const { return whole != cut; }
};

TypedName read_song_name() {
  char line[PROMPT_LINE_MAX + 1] = "";
  if (prompt_read_line(line) < 0) return {};
  char word[PROMPT_WORD_BYTES] = "";
  prompt_convert("%s", line, word);
  std::string whole = line;
  const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!whole.empty() && is_blank(whole.back())) whole.pop_back();
  size_t first = 0;
  while (first < whole.size() && is_blank(whole[first])) ++first;
  return TypedName{whole.substr(first), song_name_cut(word)};
}

// Whether the user answers Y to a question asked at (row, col); the row is
// blanked before and after.
bool answered_yes(const std::string& question, int16_t row, int16_t col) {
  con_goto(row, col);
  con_clear_eol();
  con_puts(question.c_str());
  char answer = 0;
  prompt_read("%c", &answer);
  con_goto(row, col);
  con_clear_eol();
  return answer == 'y' || answer == 'Y';
}

}  // namespace

bool song_save() {
  con_goto(PROMPT_ROW, PROMPT_COL);
  con_puts("Enter song name to save: ");
  const TypedName typed = read_song_name();
  const std::string path = song_save_path(song_file_name(typed.cut));
  if (!song_save_confirmed(path, song_count, typed.was_cut(), MESSAGE_ROW, MESSAGE_COL)) return false;
  const WriteOutcome outcome = write_file_replacing(path, song_file_bytes());
  if (outcome.written()) {
    song_saved_to(path);
    saved_notice = song_saved_text(utf8_to_screen_text(path), song_count, SAVED_NOTICE_COLS);
    return true;
  }
  show_message("Cannot save " + typed.cut + std::string(SONG_EXTENSION) + ": " + reason_text(outcome.error) +
               " (press a key)");
  con_read_key();
  return false;
}

std::string song_saved_text(const std::string& name, int32_t entries, size_t room) {
  const std::string said = "Saved ";
  const std::string tail = ": " + std::to_string(entries) + (entries == 1 ? " entry" : " entries");
  std::string shown = name;
  if (said.size() + shown.size() + tail.size() > room) {
    const size_t slash = shown.find_last_of('/');
    if (slash != std::string::npos) shown = shown.substr(slash + 1);
  }
  const size_t name_room = room > said.size() + tail.size() ? room - said.size() - tail.size() : 0;
  if (shown.size() > name_room) shown = name_room > 3 ? "..." + shown.substr(shown.size() - (name_room - 3)) : "";
  return said + shown + tail;
}

std::string song_take_saved_notice() { return std::exchange(saved_notice, std::string()); }

std::string song_kept_in_part_text() {
  return "Kept " + std::to_string(song_count) + " of " + std::to_string(song_file_cut_from) + " entries";
}

std::string song_save_path(const std::string& path) { return path_in_any_case(path); }

bool song_save_confirmed(const std::string& path, int32_t entries, bool name_cut, int16_t row, int16_t col) {
  const int64_t held = song_file_slots_at(path);
  if (held < 0) return true;  // nothing there to lose
  // The menus keep 8 characters of a name: a longer one may name another
  // song's file, which only a Y replaces.
  if (name_cut && !same_file(path, song_file_path)) {
    return answered_yes("The name is cut to " + utf8_to_screen_text(path) + ", another song: replace it (Y/N)? ",
                        row, col);
  }
  if (held <= entries) return true;
  // Counted now, whatever was read from the file before: a song that ended
  // early at its file's end mark, or was cut to fit, would lose the rest.
  return answered_yes("The file holds " + std::to_string(held) + " entries, the song " + std::to_string(entries) +
                          ": replace it (Y/N)? ",
                      row, col);
}

void song_saved_to(const std::string& path) {
  song_changed = 0;
  song_file_path = path;
  song_file_cut_from = 0;  // the file holds the song as it is
  song_discarded_saved();  // the songs Esc discarded were kept until now
}

void song_load() {
  song_count = 0;
  for (;;) {
    con_goto(PROMPT_ROW, PROMPT_COL);
    con_clear_eol();
    con_puts("Enter song: ");
    const TypedName typed = read_song_name();
    // What was said of the name before (not found, or a song kept in part
    // by the load before) goes once the next name is typed.
    clear_message();
    if (typed.cut.empty()) {
      load_stop = 1;
      break;
    }
    // The whole file is read, so that a song longer than this build holds
    // is known for what it is: kept in part, said so, and not saved over
    // its longer file unless the user confirms.
    std::vector<uint8_t> bytes;
    // A song saved from the editor under a long name, or one with blanks,
    // is found by the whole name first.
    std::string path = path_in_any_case(cp437_to_utf8(typed.whole) + std::string(SONG_EXTENSION));
    int error = typed.was_cut() ? read_file_any_case(path, SONG_OPEN_BYTES_MAX, bytes) : ENOENT;
    if (error != 0) {
      path = path_in_any_case(song_file_name(typed.cut));
      error = read_file_any_case(path, SONG_OPEN_BYTES_MAX, bytes);
    }
    if (error == 0) {
      if (song_open(path, bytes) > song_count) show_message(song_kept_in_part_text());
      break;
    }
    show_message("No song " + typed.cut + ": " + reason_text(error));
  }
}

namespace {

size_t song_notes_max() { return static_cast<size_t>(std::max<int>(song_room(), 0)); }

}  // namespace

size_t song_file_bytes_max() { return song_bytes_for(song_notes_max()); }

namespace {

// The song's first `end` entries as a song file holds them.
std::vector<uint8_t> song_bytes_up_to(int end) {
  const auto entries = static_cast<size_t>(std::clamp<int>(end, 0, SONG_CAPACITY_MAX));
  return encode_song(std::span<const uint16_t>(song_pitch, entries), std::span<const uint16_t>(song_duration, entries));
}

}  // namespace

std::vector<uint8_t> song_file_bytes() { return song_bytes_up_to(song_count); }

std::vector<uint8_t> song_written_bytes() { return song_bytes_up_to(song_written_end()); }

int16_t song_from_file(std::span<const uint8_t> bytes) {
  const size_t max_notes = song_notes_max();
  bytes = bytes.first(std::min(bytes.size(), song_file_bytes_max()));
  song_count = static_cast<int16_t>(decode_song(bytes, std::span<uint16_t>(song_pitch, max_notes),
                                                std::span<uint16_t>(song_duration, max_notes)));
  song_changed = 0;
  return song_count;
}

SongFileRead song_file_read(const std::string& path) {
  SongFileRead read;
  if (const int error = read_file_any_case(path, SONG_OPEN_BYTES_MAX, read.bytes); error != 0) {
    read.outcome = SongFileRead::Outcome::NOT_READABLE;
    read.reason = error == NOT_REGULAR_FILE ? "not a regular file" : std::strerror(error);
    read.bytes.clear();
    return read;
  }
  return read;
}

int32_t song_open(const std::string& path, std::span<const uint8_t> bytes) {
  song_from_file(bytes);
  const auto entries = static_cast<int32_t>(song_file_entries(bytes));
  song_file_path = path;
  // A file longer than the song holds is not written over by the shorter
  // song unless the user says so.
  song_file_cut_from = entries > song_count ? entries : 0;
  return entries;
}

void song_catalogue() { song_catalogue_of("."); }

void song_catalogue_of(const std::string& dir) {
  con_clear();
  con_goto(0, 0);
  std::vector<std::string> names;
  const int error = list_song_names(dir, names);
  if (error != 0) {
    con_puts("\nUnable to read directory");
    con_printf("\nError is DOS # %d", error);
    return;
  }
  // Songs that do not fit can still be loaded by name; the last cell says
  // how many there are.
  const size_t left_out = names.size() > CATALOGUE_MAX ? names.size() - (CATALOGUE_MAX - 1) : 0;
  if (left_out != 0) names.resize(CATALOGUE_MAX - 1);
  for (const std::string& name : names) {
    std::string cell = catalogue_cell_name(name);
    cell.resize(SONG_NAME_MAX, ' ');
    con_printf("        %.8s", cell.c_str());
  }
  if (left_out != 0) {
    // Where a name would stand, or further left when it is longer.
    const std::string more = "+" + std::to_string(left_out) + " more";
    std::string cell(CATALOGUE_CELL_COLS, ' ');
    const size_t start = std::min(CATALOGUE_CELL_COLS - SONG_NAME_MAX, CATALOGUE_CELL_COLS - more.size());
    cell.replace(start, more.size(), more);
    con_puts(cell.c_str());
  }
}
