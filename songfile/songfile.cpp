// SPDX-License-Identifier: MIT
#include "songfile/songfile.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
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

// The typed song name, cut to what counts. Empty after Enter alone or Ctrl-Z.
std::string read_song_name() {
  char name_buffer[PROMPT_WORD_BYTES] = "";
  prompt_read("%s", name_buffer);
  return song_name_cut(name_buffer);
}

}  // namespace

bool song_save() {
  con_goto(PROMPT_ROW, PROMPT_COL);
  con_puts("Enter song name to save: ");
  const std::string name = read_song_name();
  const std::string path = song_file_name(name);
  if (!song_save_over_cut_file_confirmed(path, song_count, MESSAGE_ROW, MESSAGE_COL)) return false;
  const WriteOutcome outcome = write_file_replacing(path, song_file_bytes());
  if (outcome.written()) {
    song_saved_to(path);
    return true;
  }
  show_message("Cannot save " + name + std::string(SONG_EXTENSION) + ": " + reason_text(outcome.error) + " (press a key)");
  con_read_key();
  return false;
}

std::string song_kept_in_part_text() {
  return "Kept " + std::to_string(song_count) + " of " + std::to_string(song_file_cut_from) + " entries";
}

bool song_save_over_cut_file_confirmed(const std::string& path, int32_t entries, int16_t row, int16_t col) {
  if (song_file_cut_from <= entries || !same_file(path, song_file_path)) return true;
  // The song was cut to what this build holds when it was opened: saved over
  // its file it would lose the rest, so only a Y replaces it.
  con_goto(row, col);
  con_clear_eol();
  const std::string question = "The file holds " + std::to_string(song_file_cut_from) + " entries, the song " +
                               std::to_string(entries) + ": replace it (Y/N)? ";
  con_puts(question.c_str());
  char answer = 0;
  prompt_read("%c", &answer);
  con_goto(row, col);
  con_clear_eol();
  return answer == 'y' || answer == 'Y';
}

void song_saved_to(const std::string& path) {
  song_changed = 0;
  song_discarded_saved();  // the songs Esc discarded were kept until now
  // The file now holds the song as it is.
  if (same_file(path, song_file_path)) song_file_cut_from = 0;
}

void song_load() {
  song_count = 0;
  for (;;) {
    con_goto(PROMPT_ROW, PROMPT_COL);
    con_clear_eol();
    con_puts("Enter song: ");
    const std::string name = read_song_name();
    // What was said of the name before (not found, or a song kept in part
    // by the load before) goes once the next name is typed.
    clear_message();
    if (name.empty()) {
      load_stop = 1;
      break;
    }
    // The whole file is read, so that a song longer than this build holds
    // is known for what it is: kept in part, said so, and not saved over
    // its longer file unless the user confirms.
    std::vector<uint8_t> bytes;
    const std::string path = song_file_name(name);
    const int error = read_file_any_case(path, SONG_OPEN_BYTES_MAX, bytes);
    if (error == 0) {
      if (song_open(path, bytes) > song_count) show_message(song_kept_in_part_text());
      break;
    }
    show_message("No song " + name + ": " + reason_text(error));
  }
}

namespace {

size_t song_notes_max() { return static_cast<size_t>(std::max<int>(song_room(), 0)); }

}  // namespace

size_t song_file_bytes_max() { return song_bytes_for(song_notes_max()); }

std::vector<uint8_t> song_file_bytes() {
  const size_t count = static_cast<size_t>(std::clamp<int>(song_count, 0, SONG_CAPACITY_MAX));
  return encode_song(std::span<const uint16_t>(song_pitch, count), std::span<const uint16_t>(song_duration, count));
}

std::vector<uint8_t> song_written_bytes() {
  const auto end = static_cast<size_t>(song_written_end());
  return encode_song(std::span<const uint16_t>(song_pitch, end), std::span<const uint16_t>(song_duration, end));
}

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
  for (std::string& name : names) {
    name.resize(SONG_NAME_MAX, ' ');
    con_printf("        %.8s", name.c_str());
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
