#pragma once
// The note font of the graphics build: the glyphs of codes 128-255 (note
// heads, stems and flags, rests, accidentals, the stave's lines and frame),
// read from "exnotes.fnt" at start and handed to the display.
#include <memory>
#include <stdexcept>
#include <string>

#include "console/screen.hpp"
#include "state/state.hpp"

inline constexpr const char* NOTE_FONT_FILE = "exnotes.fnt";

// program_dir (state/), the directory the running program was started from,
// where the build puts "exnotes.fnt", is the second place the font is looked
// for; the table read is kept in note_font (state/) until the program ends.

// Neither place held a full font: the program cannot draw and does not start.
// what() is one line naming the file and why each place failed.
struct NoteFontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the first 1024 bytes of "exnotes.fnt" from the current directory, or
// else from program_dir, into note_font and gives the table to the display.
// Throws NoteFontError when neither can be read in full.
void note_font_load();
