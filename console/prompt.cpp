// SPDX-License-Identifier: MIT
#include "console/prompt.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "console/console.hpp"
#include "console/program_exit.hpp"

namespace {

constexpr int16_t CTRL_C = 3, BELL = 7, BACKSPACE = 8, LINE_FEED = 10, ENTER = 13, CTRL_X = 24, CTRL_Z = 26, RUBOUT = 127;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

// Takes the last character of the line, just dropped, off the screen. One
// that ran past the end of a row stands at the end of the row above, where a
// backspace does not reach; a bell took no cell at all.
void erase_echo(char dropped) {
  if (dropped == BELL) return;
  const Screen& screen = con_screen();
  if (screen.cursor_col == 0 && screen.cursor_row > 0) {
    const auto row = static_cast<int16_t>(screen.cursor_row - 1);
    con_goto(row, SCREEN_COLS - 1);
    con_putc(' ');  // writing the last column moves the cursor on a row: back it goes
    con_goto(row, SCREEN_COLS - 1);
    return;
  }
  con_putc(BACKSPACE);
  con_putc(' ');
  con_putc(BACKSPACE);
}

int16_t convert_int(const char* p, int16_t* dest) {
  p = skip_blanks(p);
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  if (!is_digit(*p)) return 0;
  uint16_t value = 0;  // 16-bit arithmetic: overflow wraps silently
  while (is_digit(*p)) {
    value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
    ++p;
  }
  if (negative) value = static_cast<uint16_t>(-value);
  *dest = static_cast<int16_t>(value);
  return 1;
}

int16_t convert_word(const char* p, char* dest) {
  p = skip_blanks(p);
  int n = 0;
  while (p[n] != '\0' && !is_blank(p[n]) && n < PROMPT_LINE_MAX) {
    dest[n] = p[n];
    ++n;
  }
  dest[n] = '\0';
  return 1;
}

int16_t convert_float(const char* p, float* dest) {
  p = skip_blanks(p);
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  p = skip_blanks(p);
  bool inner_negative = false;
  if (*p == '+' || *p == '-') {
    inner_negative = *p == '-';
    ++p;
  }
  double value = 0.0;
  long exponent = 0;
  bool any_digit = false;
  while (is_digit(*p)) {
    value = value * 10.0 + (*p - '0');
    any_digit = true;
    ++p;
  }
  if (*p == '.') {
    ++p;
    while (is_digit(*p)) {
      value = value * 10.0 + (*p - '0');
      --exponent;
      any_digit = true;
      ++p;
    }
  }
  if (any_digit && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exp_negative = false;
    if (*p == '+' || *p == '-') {
      exp_negative = *p == '-';
      ++p;
    }
    long typed = 0;
    while (is_digit(*p)) {
      if (typed < 100000) typed = typed * 10 + (*p - '0');  // far beyond any float already
      ++p;
    }
    exponent += exp_negative ? -typed : typed;
  }
  if (!any_digit) {
    *dest = 0.0f;
    return 1;
  }
  // Scale in steps of a million, then of ten. Past these bounds the value is
  // already infinite or zero, so the loop stops early.
  while (exponent >= 6 && value != 0.0 && !std::isinf(value)) {
    value *= 1000000.0;
    exponent -= 6;
  }
  while (exponent <= -6 && value != 0.0) {
    value *= 0.000001;
    exponent += 6;
  }
  while (exponent > 0 && value != 0.0 && !std::isinf(value)) {
    value *= 10.0;
    --exponent;
  }
  while (exponent < 0 && value != 0.0) {
    value *= 0.1;
    ++exponent;
  }
  if (inner_negative) value = -value;
  if (negative) value = -value;
  if (std::fabs(value) > static_cast<double>(FLT_MAX)) {
    con_puts("*Overflow*");
    *dest = value < 0 ? -FLT_MAX : FLT_MAX;
    return 1;
  }
  *dest = static_cast<float>(value);
  return 1;
}

}  // namespace

int16_t prompt_convert(const char* format, const char* line, void* address) {
  if (std::strcmp(format, "%c") == 0) {
    *static_cast<char*>(address) = line[0];
    return 1;
  }
  if (std::strcmp(format, "%d") == 0) return convert_int(line, static_cast<int16_t*>(address));
  if (std::strcmp(format, "%s") == 0) return convert_word(line, static_cast<char*>(address));
  if (std::strcmp(format, "%f") == 0) return convert_float(line, static_cast<float*>(address));
  return 0;
}

namespace {

// Where the last line's echo began, and where it ended: the cell after its
// last character, before the line ended.
struct EchoExtent {
  int16_t row = 0, col = 0, end_row = 0, end_col = 0;
};
EchoExtent last_echo;

}  // namespace

int16_t prompt_read_line(char* line) {
  int length = 0;
  bool ended = false;  // Ctrl-Z: the input has ended
  last_echo.row = last_echo.end_row = con_screen().cursor_row;
  last_echo.col = last_echo.end_col = con_screen().cursor_col;
  for (;;) {
    int16_t ch = con_getch();
    if (ch == CTRL_C) {
      con_puts("*Control C*");
      program_exit(BREAK_EXIT_CODE);
    }
    if (ch == BACKSPACE || ch == RUBOUT) {
      if (length > 0) erase_echo(line[--length]);
      continue;
    }
    if (ch == CTRL_X) {
      while (length > 0) erase_echo(line[--length]);
      continue;
    }
    if (ch == CTRL_Z) {
      ended = true;
      break;
    }
    if (ch == ENTER || ch == LINE_FEED) break;
    if (length >= PROMPT_LINE_MAX) continue;  // the line is full: further keys are refused
    con_putc(static_cast<uint8_t>(ch));
    line[length++] = static_cast<char>(ch);
  }
  last_echo.end_row = con_screen().cursor_row;
  last_echo.end_col = con_screen().cursor_col;
  con_putc(ENTER);
  con_putc(LINE_FEED);
  line[length] = '\0';
  return ended ? -1 : 1;
}

int16_t prompt_read(const char* format, void* address) {
  char line[PROMPT_LINE_MAX + 1];
  if (prompt_read_line(line) < 0) return -1;
  return prompt_convert(format, line, address);
}

void prompt_blank_overflow() {
  EchoExtent e = last_echo;
  // An answer that filled its row to the last column left the cursor at the
  // start of the next row without writing there.
  if (e.end_col == 0 && e.end_row > e.row) {
    --e.end_row;
    e.end_col = SCREEN_COLS;
  }
  if (e.end_row <= e.row) return;
  constexpr int16_t last_col = SCREEN_COLS - 1;
  con_clear_window(e.row, e.col, e.row, last_col);
  if (e.end_row - 1 > e.row) con_clear_window(static_cast<int16_t>(e.row + 1), 0, static_cast<int16_t>(e.end_row - 1), last_col);
  con_clear_window(e.end_row, 0, e.end_row, static_cast<int16_t>(e.end_col - 1));
}
