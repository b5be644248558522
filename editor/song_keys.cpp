// SPDX-License-Identifier: MIT
// The editor's keys that treat the stave as a view of the song: open a song
// in place of this one, save it to its file, draw the stave again from the
// song, and insert or delete one entry where the mark stands.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "editor/editor.hpp"
#include "editor/prompt_rows.hpp"
#include "editor/song_view.hpp"
#include "files/safe_write.hpp"
#include "interchange/interchange.hpp"
#include "screen/geometry.hpp"
#include "songfile/disk.hpp"
#include "songfile/format.hpp"
#include "songfile/songfile.hpp"
#include "state/state.hpp"

namespace {

// The name as the file system has it, ".sng" added when it has no such
// extension (in any letter case).
std::string song_path_of(const std::string& typed) {
  std::string path = cp437_to_utf8(typed);
  const std::string_view extension = SONG_EXTENSION;
  const bool has_extension = path.size() > extension.size() &&
                             file_name_folded(path.substr(path.size() - extension.size())) == extension;
  if (!has_extension) path += extension;
  return path;
}

}  // namespace

SongFileRead song_read_to_open(const std::string& path) {
  SongFileRead read = song_file_read(path);
  if (read.outcome != SongFileRead::Outcome::READ) return read;
  const SongFormat format = format_by_content(read.bytes);
  if (format != SongFormat::UNKNOWN) {
    read.outcome = SongFileRead::Outcome::NOT_A_SONG;
    read.reason = "not a song but " + format_name(format);
    if (format_is_read(format)) read.reason += " (staverly import makes a song of it)";
    read.bytes.clear();
  }
  return read;
}

void open_from_editor() {
  prompt_ask(PROMPT_QUESTION_ROW, "Open song: ");
  const std::string name = prompt_typed_name();  // Enter alone changes nothing
  if (!name.empty()) {
    const std::string path = cp437_to_utf8(name);
    const SongFileRead read = song_read_to_open(path);
    if (read.outcome != SongFileRead::Outcome::READ) {
      prompt_rows_tell("Cannot open " + name + ": " + utf8_to_screen_text(read.reason));
    } else {
      // A new song under the clef, time signature and tempo in use: no key
      // signature, no divider, the note area from its first column.
      const int16_t clef = bass_clef;
      song_reset();
      bass_clef = clef;
      const int32_t entries = song_open(path, read.bytes);
      prompt_rows_close();
      stave_show_song(MarkShown::YES, ViewAt::AS_TYPED, MarkRowAt::LAST_ENTRY);
      // What the status row said of the song before goes with it.
      if (entries > song_count) {
        status_notice(song_kept_in_part_text());
      } else {
        status_notice_clear();
      }
      return;
    }
  }
  prompt_rows_close();
}

void save_from_editor() {
  std::string path = song_file_path;
  std::string shown = utf8_to_screen_text(path);
  if (path.empty()) {
    prompt_ask(PROMPT_QUESTION_ROW, "Save as: ");
    shown = prompt_typed_name();
    if (shown.empty()) {  // Enter alone saves nothing
      prompt_rows_close();
      return;
    }
    path = song_path_of(shown);
    shown = utf8_to_screen_text(path);
  }
  path = song_save_path(path);
  // Ctrl+S saves the entries ahead of the count too: the question counts
  // them. The name is taken whole, never cut.
  if (song_save_confirmed(path, song_written_end(), false, PROMPT_QUESTION_ROW, PROMPT_TEXT_COL)) {
    if (const WriteOutcome outcome = write_file_replacing(path, song_written_bytes()); !outcome.written()) {
      prompt_rows_tell("Cannot save " + shown + ": " + utf8_to_screen_text(outcome.message));
    } else {
      song_saved_to(path);
      prompt_rows_close();
      status_notice(song_saved_text(
          shown, song_written_end(), static_cast<size_t>(STATUS_BLOCK_RIGHT_COL - STATUS_BLOCK_TEXT_COL + 1)));
      return;
    }
  }
  prompt_rows_close();
}

void redraw_from_song() { stave_show_song(MarkShown::YES, ViewAt::AS_TYPED, MarkRowAt::KEEP); }

void insert_before_mark() {
  if (!note_insert(mark_row)) {
    status_notice("Insert refused: song is full");
    return;
  }
  stave_show_song(MarkShown::YES, ViewAt::KEEP_IF_MARK_SHOWS, MarkRowAt::KEEP);
}

void delete_under_mark() {
  if (!note_delete()) return;
  stave_show_song(MarkShown::YES, ViewAt::KEEP_IF_MARK_SHOWS, MarkRowAt::KEEP);
}
