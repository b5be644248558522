// SPDX-License-Identifier: MIT
#pragma once
// The note font of the graphics build: the glyphs of codes 128-255 (note
// heads, stems and flags, rests, accidentals, the stave's lines and frame),
// read from "exnotes.fnt" at start and handed to the display.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "state/state.hpp"

inline constexpr const char* NOTE_FONT_FILE = "exnotes.fnt";

// program_dir (state/), the directory the running program was started from,
// is where the font is looked for beside the program and in the installed
// data directory relative to it; the table read is kept in note_font
// (state/) until the program ends.

// Neither place held a full font: the program cannot draw and does not start.
// what() is one line naming the file and why each place failed.
struct NoteFontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One place the font is looked for.
struct NoteFontPlace {
  std::string path;  // the file to read
  std::string told;  // how the user is told of it: "in the current directory", ...
};

// Where "exnotes.fnt" is looked for, in order: the current directory, beside
// the program, then the data directory of an installed program, which lies
// at the same place relative to the program whatever the prefix
// (../share/staverly from bin/). Only the first without program_dir.
std::vector<NoteFontPlace> note_font_places(const std::string& program_dir);

// Reads the first 1024 bytes of the first "exnotes.fnt" of note_font_places
// that is a plain file holding at least that many into note_font, and gives
// the table to the display. Throws NoteFontError when none does.
void note_font_load();
