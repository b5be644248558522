// SPDX-License-Identifier: MIT
#pragma once
// Text from outside the program (a file's title, a name typed on the command
// line, a message that quotes a file) as it may be printed to a terminal:
// the terminal acts on control characters instead of showing them, so a
// title could retitle or clear it.
#include <string>
#include <string_view>

// The text with every byte of a control character (C0, DEL, C1) and every
// byte that is no UTF-8 character written as \xNN; the rest as it is.
std::string visible_text(std::string_view text);
