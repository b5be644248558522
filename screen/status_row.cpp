// SPDX-License-Identifier: MIT
#include "screen/status_row.hpp"

#include "console/console.hpp"
#include "screen/geometry.hpp"

void status_show_count(int count) {
  con_goto(STATUS_ROW, STATUS_COUNT_COL);
  con_printf("count=%d", count);
}

void status_show_count_stepped(int count) {
  con_goto(STATUS_ROW, STATUS_COUNT_COL);
  // The trailing blank covers one stale digit. Going from 10 to 9 writes "count=9 " over the 0,
  // but from 100 to 9 one digit would still be left.
  con_printf("count=%d ", count);
}

void status_show_count_anew(int count) {
  // Blanking from the count's column to the row's end first clears any number of stale digits.
  con_clear_window(STATUS_ROW, STATUS_COUNT_COL, STATUS_ROW, SCREEN_COLS - 1);
  status_show_count_stepped(count);
}

void status_show_count_playing(int index) {
  con_clear_window(STATUS_ROW, STATUS_COUNT_COL, STATUS_ROW, SCREEN_COLS - 1);
  con_goto(STATUS_ROW, STATUS_COUNT_COL);
  con_printf("count=%d", index);
}

// The field runs from STATUS_BLOCK_LEFT_COL to STATUS_BLOCK_RIGHT_COL on the status row.
void status_block_clear() { con_clear_window(STATUS_ROW, STATUS_BLOCK_LEFT_COL, STATUS_ROW, STATUS_BLOCK_RIGHT_COL); }

// The field is blanked first, so a longer earlier text leaves nothing behind.
void status_block_refusal(const char* message) {
  status_block_clear();
  con_goto(STATUS_ROW, STATUS_BLOCK_TEXT_COL);
  con_puts(message);
}

void status_block_start(int start) {
  status_block_clear();
  con_goto(STATUS_ROW, STATUS_BLOCK_TEXT_COL);
  con_printf("Define start %d", start);
}

// The end is written at its own column beside the start, so the start's text stays.
void status_block_end(int end) {
  con_goto(STATUS_ROW, STATUS_BLOCK_END_COL);
  con_printf("end %d", end);
}

void status_entry_note(const std::string& text) {
  // The blanking stops one column before the count, so the count is kept. Empty text just leaves
  // the field blank.
  con_clear_window(STATUS_ROW, STATUS_ENTRY_NOTE_COL, STATUS_ROW, STATUS_COUNT_COL - 1);
  if (text.empty()) return;
  con_goto(STATUS_ROW, STATUS_ENTRY_NOTE_COL);
  con_puts(text.c_str());
}
