// SPDX-License-Identifier: MIT
#pragma once
// UTF-8, the one decoder: for keys typed in a terminal or a window and for
// song names on disk alike.
#include <cstddef>
#include <string>
#include <string_view>

struct Utf8Char {
  enum class Kind {
    character,   // `length` bytes make the character `ch`
    incomplete,  // the bytes end inside a character that may still be whole
    invalid,     // the first `length` bytes are no character: drop them
  };
  Kind kind = Kind::invalid;
  size_t length = 0;
  char32_t ch = 0;
};

// The character the bytes begin with (bytes is not empty). Long forms,
// surrogates and values beyond Unicode are invalid, found as early as the
// byte that shows it.
Utf8Char utf8_next(std::string_view bytes);

// Appends the UTF-8 form of the character.
void utf8_append(std::string& out, char32_t ch);

// Whether the character is a control code (C0, DEL or C1): one that a
// terminal acts on rather than shows.
constexpr bool utf8_is_control(char32_t ch) { return ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0); }
