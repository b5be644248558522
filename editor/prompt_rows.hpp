// SPDX-License-Identifier: MIT
#pragma once
// The editor's questions that take a name and may answer with a message:
// the question on the prompt area's question row, messages on the rows
// below it (screen/prompt_area.hpp writes them).
#include <string>

#include "screen/prompt_area.hpp"

// A name typed whole after the question, without the blanks around it;
// empty after Enter alone or Ctrl-Z.
std::string prompt_typed_name();
// The prompt rows blanked whole and the mark drawn again where it stands.
void prompt_rows_close();
