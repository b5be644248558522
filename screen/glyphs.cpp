// SPDX-License-Identifier: MIT
#include "screen/glyphs.hpp"

#include "state/state.hpp"

const GlyphSet text_glyphs{
    {0x4F, 0x01, 0x02, 0x65, 0x73, 0x74},  // O ☺ ☻ e s t
    {0, 0, 0, 0, 0, 0},
    {0x16, 0xFE, 0x7D, 0x1E, 0x1F},  // ▬ ■ } ▲ ▼
    '#', 'b', 0xFC,
    '#', 'b', 'n',
    0xFA,
};

const GlyphSet graphics_glyphs{
    {0x4F, 0x81, 0x82, 0x83, 0x84, 0x84},  // heads; 16th and 32nd share theirs
    {0, 0x89, 0x89, 0x8A, 0x8B, 0x8F},     // stems and flags in the row above
    {0x85, 0x86, 0x8C, 0x8D, 0x8E},
    '#', 0x88, 0x87,
    '#', 0x88, 0x87,
    0xFA,
};

const GlyphSet& stave_glyphs() { return build_profile->graphics ? graphics_glyphs : text_glyphs; }
