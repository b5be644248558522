// SPDX-License-Identifier: MIT
#pragma once
// The character codes each build draws for notes, rests and accidentals.
#include <cstdint>

enum NoteValue : int { VALUE_WHOLE, VALUE_HALF, VALUE_QUARTER, VALUE_EIGHTH, VALUE_SIXTEENTH, VALUE_32ND };

struct GlyphSet {
  uint8_t note[6];   // note_glyph by NoteValue
  uint8_t upper[6];  // upper_glyph by NoteValue (graphics build), 0 for none
  uint8_t rest[5];   // rest glyph, whole to 16th; the 32nd has none
  uint8_t key_sharp, key_flat, key_natural;  // key-signature marks (keys S, F, N)
  uint8_t acc_sharp, acc_flat, acc_natural;  // accidental drawn before a note
  uint8_t dot;                               // the dot (F2)
};

// Code page 437 characters of the text builds.
extern const GlyphSet text_glyphs;
// Note-font codes of the graphics build.
extern const GlyphSet graphics_glyphs;
// The set of the build in use.
const GlyphSet& stave_glyphs();
