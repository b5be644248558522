// SPDX-License-Identifier: MIT
#pragma once
// The key summary of the text build: drawn once, then copied as an image.
// It draws its headings and closing line itself; the lines of the keys come
// from the editor's key table (editor/key_table.hpp), each at its place.
#include <cstdint>
#include <span>

struct KeySummaryLine {
  int16_t row = 0;
  int16_t col = 0;
  const char* text = nullptr;
};

void help_show(std::span<const KeySummaryLine> key_lines);
void help_draw(std::span<const KeySummaryLine> key_lines);
// "Hit ? for help" below the prompt area, in the build with the summary.
void key_summary_hint();
