// SPDX-License-Identifier: MIT
#pragma once
// Console and keyboard services: the only way the rest of the program touches
// the screen and the keyboard. Rows 0-24, columns 0-79.
#include <cstdint>

#include "console/screen.hpp"

// The screen model every con_ operation works on.
Screen& con_screen();
// Puts the console back as a freshly started program finds it (blank screen,
// cursor home, fill attribute 7, no keys held back). Start-up and tests use it.
void con_reset();

// Shows the screen model on the display now (the console does this itself
// before it waits for a key; the sound does it before each tone).
void con_present();

void con_goto(int16_t row, int16_t col);
void con_putc(uint8_t ch);
void con_tty_putc(uint8_t ch);
void con_puts(const char* text);
void con_printf(const char* format, int value);          // plain text or "%d"
void con_printf(const char* format, const char* text);   // plain text or "%.8s"
void con_clear();
void con_clear_window(int16_t top, int16_t left, int16_t bottom, int16_t right);
void con_clear_eol();
uint8_t con_char_at_cursor();

uint8_t con_read_key();  // waits; key code of the extended-key table
uint8_t con_poll_key();  // 0 when no key is waiting
int16_t con_getche();    // echoed; Ctrl-Z -1; extended keys as 0 then scan code
int16_t con_getch();     // no echo; Ctrl-C 3, Ctrl-Z 26
// The keys that stop a playback: every key the keyboard has is taken in and
// held for later, in the order typed, and true when Esc or Ctrl-C is among
// them. The Esc has done its work and is taken away; a Ctrl-C stays, so
// that where it ends the program (a menu, a question) it still does.
bool con_stop_key_typed();

void con_save_screen(ScreenImage& image);
void con_restore_screen(const ScreenImage& image);
void con_set_mode(int mode);
// The table graphics mode draws codes 128-255 from (the note font).
void con_set_note_font(const NoteFontTable& table);

// Exit code of a program ended by the break key (Ctrl-C), as shells report
// an interrupted program.
inline constexpr int BREAK_EXIT_CODE = 130;
