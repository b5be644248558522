// SPDX-License-Identifier: MIT
#pragma once
// Prompted input: one typed line, edited in place, converted by one format.
#include <cstdint>

// Longest line the reader holds; further keys are refused.
inline constexpr int PROMPT_LINE_MAX = 134;
// Size of a "%s" destination that can hold any word of a line.
inline constexpr int PROMPT_WORD_BYTES = PROMPT_LINE_MAX + 1;

// format is "%c" (one char), "%d" (int16_t), "%s" (char[PROMPT_WORD_BYTES])
// or "%f" (float). Returns 1 when a value was stored, 0 when "%d" found no
// number (the destination keeps its value), -1 when Ctrl-Z ended the input.
int16_t prompt_read(const char* format, void* address);

// The line as typed, unconverted, into line (PROMPT_LINE_MAX + 1 bytes): for
// a name that may hold blanks. 1, or -1 when Ctrl-Z ended the input (the line
// is then what was typed before it, unused).
int16_t prompt_read_line(char* line);

// An answer longer than what was left of its row runs on over the rows below
// it, where other questions and messages stand: once it has been read, this
// takes the last answer off the screen whole if it ran past its row, and does
// nothing for one that fitted.
void prompt_blank_overflow();

// The conversions on their own, for a line already read.
int16_t prompt_convert(const char* format, const char* line, void* address);
