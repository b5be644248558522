// SPDX-License-Identifier: MIT
#include "screen/prompt_area.hpp"

#include <vector>

#include "console/console.hpp"
#include "screen/geometry.hpp"

namespace {

// This is the ending that prompt_rows_tell passes to prompt_rows_show.
constexpr const char* PRESS_A_KEY = " (press a key)";

}  // namespace

void prompt_ask(int16_t row, const char* question) {
  con_goto(row, PROMPT_TEXT_COL);
  con_puts(question);
}

void prompt_blank(int16_t top, int16_t bottom) {
  con_clear_window(top, PROMPT_BLANK_LEFT_COL, bottom, PROMPT_BLANK_RIGHT_COL);
}

void prompt_blank_setup() { con_clear_window(PROMPT_TOP_ROW, PROMPT_TEXT_COL, PROMPT_BOTTOM_ROW, SCREEN_COLS - 1); }

void prompt_blank_area() { con_clear_window(PROMPT_TOP_ROW, 0, PROMPT_BOTTOM_ROW, SCREEN_COLS - 1); }

// The text, with its ending, is broken into lines no wider than the row's text width. It fills at
// most as many lines as there are message rows.
void prompt_rows_show(const std::string& text, const std::string& ending) {
  const size_t width = PROMPT_BLANK_RIGHT_COL - PROMPT_TEXT_COL + 1;
  const size_t rows = PROMPT_BOTTOM_ROW - PROMPT_MESSAGE_ROW + 1;
  std::vector<std::string> lines;
  std::string rest = text + ending;
  // The loop stops one line short of the last row, so whatever is left goes on that row.
  while (rest.size() > width && lines.size() + 1 < rows) {
    // rfind looks at index width too, so a space just past a full row still lets that row stay
    // whole. A cut at 0 would give an empty line, so it falls back to width.
    size_t cut = rest.rfind(' ', width);
    // A word longer than a row (a long name) is cut where the row ends.
    const size_t word_end = cut == std::string::npos ? rest.size() : rest.find(' ', cut + 1);
    const size_t next_word = (word_end == std::string::npos ? rest.size() : word_end) - cut - 1;
    if (cut == std::string::npos || cut == 0 || next_word > width) cut = width;
    lines.push_back(rest.substr(0, cut));
    // The space at the cut is dropped, so the next line does not start with a blank.
    rest.erase(0, cut + (rest[cut] == ' ' ? 1 : 0));
  }
  // Only width minus ending.size() characters of the leftover are kept, so the ending still fits
  // on the last row.
  if (rest.size() > width) rest = rest.substr(0, width - ending.size()) + ending;
  lines.push_back(rest);
  // The message rows are blanked from column 0 first, so nothing of a longer earlier message
  // stays.
  con_clear_window(PROMPT_MESSAGE_ROW, 0, PROMPT_BOTTOM_ROW, SCREEN_COLS - 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    con_goto(static_cast<int16_t>(PROMPT_MESSAGE_ROW + i), PROMPT_TEXT_COL);
    con_puts(lines[i].c_str());
  }
}

// The text is shown and held until a key is read.
void prompt_rows_tell(const std::string& text) {
  prompt_rows_show(text, PRESS_A_KEY);
  con_read_key();
}
