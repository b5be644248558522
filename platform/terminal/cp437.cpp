// SPDX-License-Identifier: MIT
#include "platform/terminal/cp437.hpp"

namespace {



// Plain ASCII stand-ins, row by row as above. The stave's glyphs stay
// distinct: half note 'o' (whole note is 'O'), quarter '*', rests '=' '#' '}'
// '^' 'v', dot '.', natural 'n', divider '|'.
constexpr char ascii_of[257] =
    " o*v+**.#o#mfdd*><|!PS=|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--24!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####"
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";

struct AcsGlyph {
  uint8_t code;
  char acs;
};

// Codes that the VT100 line-drawing set can show; double lines become
// single ones.
constexpr AcsGlyph acs_of[] = {
    {0x04, '`'}, {0x07, '~'}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'}, {0x1B, ','},
    {0x9C, '}'}, {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'h'}, {0xB3, 'x'}, {0xB4, 'u'},
    {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'},
    {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'},
    {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'},
    {0xC7, 't'}, {0xC8, 'm'}, {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'},
    {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'},
    {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'},
    {0xD9, 'j'}, {0xDA, 'l'}, {0xDB, '0'}, {0xE3, '{'}, {0xF1, 'g'}, {0xF2, 'z'},
    {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'},
};

}  // namespace

char cp437_acs(uint8_t code) {
  for (const AcsGlyph& g : acs_of) {
    if (g.code == code) return g.acs;
  }
  return 0;
}

char cp437_ascii(uint8_t code) { return ascii_of[code]; }
