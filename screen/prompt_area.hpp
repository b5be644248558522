// SPDX-License-Identifier: MIT
#pragma once
// The prompt area of the editor screen, rows 18-22: the set-up questions,
// the editor's prompts and what an export has to say. Every text starts at
// column 5 of its row; the answers are typed after it.
#include <cstdint>
#include <string>

#include "screen/geometry.hpp"

// The question at its row (PROMPT_*_ROW of geometry.hpp), the console cursor
// after it, where the answer is typed.
void prompt_ask(int16_t row, const char* question);
// Rows top to bottom blanked as the editor's keys blank their prompts,
// columns 1-78.
void prompt_blank(int16_t top, int16_t bottom);
// The answers of the set-up questions blanked, from the questions' column
// to the row's end.
void prompt_blank_setup();
// The whole area blanked, from the first column: a long name typed runs on
// across the screen's edge.
void prompt_blank_area();
// The text on the message rows (20-22), below a one-line question, broken
// between words where it can; a text too long for the rows is cut before its
// last words, `ending`.
void prompt_rows_show(const std::string& text, const std::string& ending);
// The text, then "(press a key)", waiting for that key.
void prompt_rows_tell(const std::string& text);
