// SPDX-License-Identifier: MIT
// W: the song in memory exported from the editor, in the format its name's
// extension asks for, by the same writer as the `staverly export` command.
// The question takes the prompt rows, which are blanked afterwards; a file
// already there is replaced only once the user says so; a failure, or what a
// format could not hold, is said there and waits for a key, as a failed save
// does.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/prompt.hpp"
#include "editor/editor.hpp"
#include "editor/prompt_rows.hpp"
#include "interchange/interchange.hpp"
#include "sound/sound.hpp"
#include "state/song.hpp"
#include "screen/stave.hpp"

namespace {

constexpr int16_t QUESTION_ROW = PROMPT_QUESTION_ROW;
constexpr int16_t MESSAGE_ROW = QUESTION_ROW + 1;  // to the last prompt row
constexpr int16_t TEXT_COL = PROMPT_TEXT_COL;
constexpr int16_t LAST_COL = 78;
constexpr int16_t PROMPT_TOP = 18, PROMPT_BOTTOM = 22;
constexpr const char* PRESS_A_KEY = " (press a key)";

// The time signature and tempo of the set-up questions: their beat counts
// are the tick lengths divided by the ticks of the tempo's beat.
SongTiming song_timing() {
  if (tempo < 0 || tempo > 9 || tempo_table[tempo] == 0) return {};
  const int beat_ticks = tempo_table[tempo];
  return SongTiming{measure_ticks / beat_ticks, whole_ticks / beat_ticks, whole_ticks / 4};
}

// Asked before a file already there is replaced: one key, and any key but Y
// keeps the file. A directory is no file to replace, and a name of no format
// is never written: for those the export says why it cannot write.
bool may_replace(const std::string& name, const std::string& path) {
  struct stat st {};
  if (song_format(path) == SongFormat::UNKNOWN) return true;
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return true;
  prompt_rows_show(name + " exists; replace it?", " (Y/N)");
  const uint8_t key = con_read_key();
  return key == 'y' || key == 'Y';
}

}  // namespace

// The text on the message rows, broken between words where it can; a text
// too long for the rows is cut before its last words, `ending`.
void prompt_rows_show(const std::string& text, const std::string& ending) {
  const size_t width = LAST_COL - TEXT_COL + 1;
  const size_t rows = PROMPT_BOTTOM - MESSAGE_ROW + 1;
  std::vector<std::string> lines;
  std::string rest = text + ending;
  while (rest.size() > width && lines.size() + 1 < rows) {
    size_t cut = rest.rfind(' ', width);
    // A word longer than a row (a long name) is cut where the row ends.
    const size_t word_end = cut == std::string::npos ? rest.size() : rest.find(' ', cut + 1);
    const size_t next_word = (word_end == std::string::npos ? rest.size() : word_end) - cut - 1;
    if (cut == std::string::npos || cut == 0 || next_word > width) cut = width;
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, cut + (rest[cut] == ' ' ? 1 : 0));
  }
  if (rest.size() > width) rest = rest.substr(0, width - ending.size()) + ending;
  lines.push_back(rest);
  con_clear_window(MESSAGE_ROW, 0, PROMPT_BOTTOM, SCREEN_COLS - 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    con_goto(static_cast<int16_t>(MESSAGE_ROW + i), TEXT_COL);
    con_puts(lines[i].c_str());
  }
}

// The text, then "(press a key)", waiting for that key.
void prompt_rows_tell(const std::string& text) {
  prompt_rows_show(text, PRESS_A_KEY);
  con_read_key();
}

// The name as typed, whole: a name may hold blanks, and those before and
// after it are slips of the keyboard that no file name needs.
std::string prompt_typed_name() {
  char line[PROMPT_LINE_MAX + 1] = "";
  if (prompt_read_line(line) < 0) return {};  // Ctrl-Z: no name
  std::string name = line;
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && is_blank(name.back())) name.pop_back();
  size_t first = 0;
  while (first < name.size() && is_blank(name[first])) ++first;
  return name.substr(first);
}

void prompt_rows_close() {
  // Whole rows: a long name typed runs on across the screen's edge.
  con_clear_window(PROMPT_TOP, 0, PROMPT_BOTTOM, SCREEN_COLS - 1);
  con_goto(cursor_row, cursor_col);
  stave_move_cursor(cursor_row, cursor_col);
}

void export_from_editor() {
  con_goto(QUESTION_ROW, TEXT_COL);
  con_puts("Export to: ");
  const std::string name = prompt_typed_name();  // Enter alone: nothing is exported
  const std::string path = cp437_to_utf8(name);
  if (name == "-") {
    // The command writes a PLAY string to its standard output for "-"; here
    // that is the screen.
    prompt_rows_tell("Cannot export -: standard output is the screen; name a file");
  } else if (!name.empty() && may_replace(name, path)) {
    const ExportResult result = export_song(path, song_notes(), song_timing());
    if (!result.error.empty()) {
      prompt_rows_tell("Cannot export " + name + ": " + utf8_to_screen_text(result.error));
    } else if (!result.warning.empty()) {
      prompt_rows_tell("Exported " + name + ": " + utf8_to_screen_text(result.warning));
    }
  }
  prompt_rows_close();
}
