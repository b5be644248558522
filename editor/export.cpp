// W: the song in memory exported from the editor, in the format its name's
// extension asks for, by the same writer as the `staverly export` command.
// The question takes the prompt rows, which are blanked afterwards; a
// failure, or what a format could not hold, is said there and waits for a
// key, as a failed save does.
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/prompt.hpp"
#include "editor/editor.hpp"
#include "interchange/interchange.hpp"
#include "sound/sound.hpp"
#include "state/song.hpp"
#include "screen/stave.hpp"

namespace {

constexpr int16_t QUESTION_ROW = 19;
constexpr int16_t MESSAGE_ROW = 20;  // to the last prompt row
constexpr int16_t TEXT_COL = 5;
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

// The text on the message rows, broken between words where it can, then
// "(press a key)"; a text too long for the rows is cut before that.
void tell_and_wait(std::string text) {
  const size_t width = LAST_COL - TEXT_COL + 1;
  const size_t rows = PROMPT_BOTTOM - MESSAGE_ROW + 1;
  std::vector<std::string> lines;
  std::string rest = text + PRESS_A_KEY;
  while (rest.size() > width && lines.size() + 1 < rows) {
    size_t cut = rest.rfind(' ', width);
    // A word longer than a row (a long name) is cut where the row ends.
    const size_t next_word = cut == std::string::npos ? rest.size() : rest.find(' ', cut + 1) - cut - 1;
    if (cut == std::string::npos || cut == 0 || next_word > width) cut = width;
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, cut + (rest[cut] == ' ' ? 1 : 0));
  }
  if (rest.size() > width) rest = rest.substr(0, width - std::string(PRESS_A_KEY).size()) + PRESS_A_KEY;
  lines.push_back(rest);
  // A long name typed may have run on into the message rows.
  con_clear_window(MESSAGE_ROW, 0, PROMPT_BOTTOM, SCREEN_COLS - 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    con_goto(static_cast<int16_t>(MESSAGE_ROW + i), TEXT_COL);
    con_puts(lines[i].c_str());
  }
  con_read_key();
}

}  // namespace

void export_from_editor() {
  con_goto(QUESTION_ROW, TEXT_COL);
  con_puts("Export to: ");
  char typed[PROMPT_WORD_BYTES] = "";
  prompt_read("%s", typed);  // Enter alone or Ctrl-Z: nothing is exported
  const std::string name = typed;
  if (name == "-") {
    // The command writes a PLAY string to its standard output for "-"; here
    // that is the screen.
    tell_and_wait("Cannot export -: standard output is the screen; name a file");
  } else if (!name.empty()) {
    const ExportResult result = export_song(cp437_to_utf8(name), song_notes(), song_timing());
    if (!result.error.empty()) {
      tell_and_wait("Cannot export " + name + ": " + utf8_to_screen_text(result.error));
    } else if (!result.warning.empty()) {
      tell_and_wait("Exported " + name + ": " + utf8_to_screen_text(result.warning));
    }
  }
  // Whole rows: a long name typed runs on across the screen's edge.
  con_clear_window(PROMPT_TOP, 0, PROMPT_BOTTOM, SCREEN_COLS - 1);
  con_goto(cursor_row, cursor_col);
  stave_move_cursor(cursor_row, cursor_col);
}
