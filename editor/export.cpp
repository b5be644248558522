// SPDX-License-Identifier: MIT
// W: the song in memory exported from the editor, in the format its name's
// extension asks for, by the same writer as the `staverly export` command.
// The question takes the prompt rows, which are blanked afterwards; a file
// already there is replaced only once the user says so; a failure, or what a
// format could not hold, is said there and waits for a key, as a failed save
// does.
#include <sys/stat.h>

#include <cstdint>
#include <new>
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
  prompt_blank_area();
  stave_redraw_mark();
}

void export_from_editor() {
  prompt_ask(PROMPT_QUESTION_ROW, "Export to: ");
  const std::string name = prompt_typed_name();  // Enter alone: nothing is exported
  const std::string path = cp437_to_utf8(name);
  if (name == "-") {
    // The command writes a PLAY string to its standard output for "-"; here
    // that is the screen.
    prompt_rows_tell("Cannot export -: standard output is the screen; name a file");
  } else if (!name.empty() && may_replace(name, path)) {
    ExportResult result;
    try {
      result = export_song(path, song_notes(), song_timing());
    } catch (const std::bad_alloc&) {
      // A score too large for the memory there is: the export fails, the
      // song and the editor go on.
      result.error = "not enough memory";
    }
    if (!result.error.empty()) {
      prompt_rows_tell("Cannot export " + name + ": " + utf8_to_screen_text(result.error));
    } else if (!result.warning.empty()) {
      prompt_rows_tell("Exported " + name + ": " + utf8_to_screen_text(result.warning));
    }
  }
  prompt_rows_close();
}
