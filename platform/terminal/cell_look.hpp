// SPDX-License-Identifier: MIT
#pragma once
// How a cell's CGA attribute is shown on a terminal, decided apart from
// curses so that every case can be checked as a table.
//
// The CGA attribute: foreground in bits 0-3 (bit 3 bright), background in
// bits 4-6, blink in bit 7. Light grey on black is the terminal's own
// colours.
#include <cstdint>

// What the terminal can show, as curses finds out at start.
struct TerminalColours {
  bool colours = false;          // it has colours at all
  bool default_colours = false;  // its own foreground and background can be asked for (-1)
  bool bright_colours = false;   // it has 16 colours or more
};

struct CellLook {
  bool blink = false;
  bool bold = false;     // brightness where there is no bright colour
  bool reverse = false;  // a background where there are no colours
  bool coloured = false; // needs a colour pair; otherwise the terminal's own colours
  // Only when coloured: terminal colour numbers (0-7 black, red, green,
  // yellow, blue, magenta, cyan, white; 8-15 their bright forms) or -1 for
  // the terminal's own.
  short fg = -1;
  short bg = -1;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook cell_look(uint8_t attribute, TerminalColours can);
