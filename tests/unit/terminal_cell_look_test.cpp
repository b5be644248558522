// SPDX-License-Identifier: MIT
// How each CGA attribute looks on terminals of each kind: plain, eight
// colours, the terminal's own default colours, sixteen colours.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/terminal/cell_look.hpp"

// How a failing row shows what it got.
static void PrintTo(const CellLook& look, std::ostream* out) {
  *out << "{blink=" << look.blink << " bold=" << look.bold << " reverse=" << look.reverse
       << " coloured=" << look.coloured << " fg=" << look.fg << " bg=" << look.bg << "}";
}

namespace {

constexpr TerminalColours plain{false, false, false};
constexpr TerminalColours eight{true, false, false};
constexpr TerminalColours eight_default{true, true, false};
constexpr TerminalColours sixteen{true, false, true};
constexpr TerminalColours sixteen_default{true, true, true};

// Terminal colour numbers.
constexpr short OWN = -1, BLACK = 0, RED = 1, YELLOW = 3, BLUE = 4, CYAN = 6, WHITE = 7;
constexpr short BRIGHT_YELLOW = 11, BRIGHT_WHITE = 15;

CellLook look(bool blink, bool bold, bool reverse) { return CellLook{blink, bold, reverse, false, -1, -1}; }
CellLook coloured(bool blink, bool bold, short fg, short bg) { return CellLook{blink, bold, false, true, fg, bg}; }

}  // namespace

TEST(TerminalCellLook, EveryKindOfTerminal) {
  struct Case {
    uint8_t attribute;
    TerminalColours can;
    CellLook expected;
  };
  const Case cases[] = {
      // Without colours: a background is reverse video, bright is bold.
      {0x07, plain, look(false, false, false)},
      {0x70, plain, look(false, false, true)},
      {0x0F, plain, look(false, true, false)},
      {0x87, plain, look(true, false, false)},
      {0x1F, plain, look(false, true, true)},
      // Light grey on black is the terminal's own colours, needing no pair.
      {0x07, eight, look(false, false, false)},
      {0x07, eight_default, look(false, false, false)},
      {0x07, sixteen_default, look(false, false, false)},
      // Bright white on black: bold where there is no bright colour.
      {0x0F, eight, look(false, true, false)},
      {0x0F, eight_default, coloured(false, true, WHITE, OWN)},
      {0x0F, sixteen, coloured(false, false, BRIGHT_WHITE, BLACK)},
      {0x0F, sixteen_default, coloured(false, false, BRIGHT_WHITE, OWN)},
      // CGA's colour order becomes the terminal's.
      {0x01, eight, coloured(false, false, BLUE, BLACK)},
      {0x01, eight_default, coloured(false, false, BLUE, OWN)},
      {0x70, eight_default, coloured(false, false, BLACK, WHITE)},
      {0x47, eight_default, coloured(false, false, OWN, RED)},
      {0x60, eight, coloured(false, false, BLACK, YELLOW)},
      {0x1F, eight_default, coloured(false, true, WHITE, BLUE)},
      {0x1F, sixteen_default, coloured(false, false, BRIGHT_WHITE, BLUE)},
      {0x03, eight, coloured(false, false, CYAN, BLACK)},
      // Blink rides on top of any colour.
      {0x8E, eight_default, coloured(true, true, YELLOW, OWN)},
      {0xEE, sixteen_default, coloured(true, false, BRIGHT_YELLOW, YELLOW)},
      {0x87, eight_default, look(true, false, false)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_look(c.attribute, c.can), c.expected)
        << "attribute 0x" << std::hex << int{c.attribute} << std::dec << " colours=" << c.can.colours
        << " default=" << c.can.default_colours << " bright=" << c.can.bright_colours;
  }
}
