// SPDX-License-Identifier: MIT
#pragma once
// The editor's questions that take a name and may answer with a message:
// the question on row 19, messages on rows 20-22 below it.
#include <cstdint>
#include <string>

inline constexpr int16_t PROMPT_QUESTION_ROW = 19;
inline constexpr int16_t PROMPT_TEXT_COL = 5;

// The text on the message rows, broken between words where it can; a text
// too long for the rows is cut before its last words, `ending`.
void prompt_rows_show(const std::string& text, const std::string& ending);
// The text, then "(press a key)", waiting for that key.
void prompt_rows_tell(const std::string& text);
// A name typed whole after the question, without the blanks around it;
// empty after Enter alone or Ctrl-Z.
std::string prompt_typed_name();
// The prompt rows blanked whole and the mark drawn again where it stands.
void prompt_rows_close();
