// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/builtin_font.hpp"
#include "tools/fontgen/font_source.hpp"

namespace {

// Reads the whole file as bytes. If it cannot be opened, the failure is recorded but the test goes
// on with an empty string, so the comparison that follows fails too.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both paths are joined at compile time from the STAVERLY_ASSETS_DIR literal, which the build
// defines.
const std::string NOTE_SOURCE = STAVERLY_ASSETS_DIR "/note_font.txt";
const std::string BUILTIN_SOURCE = STAVERLY_ASSETS_DIR "/builtin_font.txt";

// The second argument is the code the first glyph must carry. The note font starts at 0x80 and the
// built-in font at 0x00, as the "expected the glyph of code 0x80" case below shows.
FontSource note_source() { return parse_font_source(read_file(NOTE_SOURCE), 0x80); }
FontSource builtin_source() { return parse_font_source(read_file(BUILTIN_SOURCE), 0x00); }

// Each glyph is eight bytes, one per row, at index*8. Font codes are therefore passed as code -
// 0x80: code 0xB3 is index 0x33, bytes 408 to 415. The caller keeps the index inside the table.
GlyphRows glyph_of(const std::vector<uint8_t>& table, int index) {
  GlyphRows rows{};
  for (size_t y = 0; y < 8; ++y) rows[y] = table[static_cast<size_t>(index) * 8 + y];
  return rows;
}

// Codes 128-255 the program draws in graphics mode.
const std::vector<int> DRAWN_FONT_CODES = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A,
                                           0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0xB0, 0xB3, 0xB4, 0xBF, 0xC0,
                                           0xC3, 0xC4, 0xD9, 0xDA, 0xFA};

// 1024 bytes is 128 glyphs of 8 rows. The file the build writes must match, byte for byte, the
// table built from the committed source.
TEST(NoteFontFile, IsTheTableOfTheCommittedSourceAnd1024BytesLong) {
  std::string made = read_file(STAVERLY_BUILD_DIR "/exnotes.fnt");
  std::vector<uint8_t> expected = font_table(note_source());
  ASSERT_EQ(made.size(), 1024u);
  EXPECT_EQ(std::vector<uint8_t>(made.begin(), made.end()), expected);
}

// The compiled-in table must match its source, so neither can be edited without the other.
TEST(NoteFontFile, BuiltInFontIsTheTableOfItsCommittedSource) {
  std::vector<uint8_t> expected = font_table(builtin_source());
  EXPECT_EQ(std::vector<uint8_t>(builtin_font.begin(), builtin_font.end()), expected);
}

// Parsing and then formatting must reproduce each file exactly, which keeps the committed text in
// the formatter's own layout. Every glyph must also carry a name.
TEST(NoteFontFile, SourcesAreInTheGeneratorsOwnLayout) {
  for (const auto& [path, first_code] : {std::pair{NOTE_SOURCE, 0x80}, std::pair{BUILTIN_SOURCE, 0x00}}) {
    SCOPED_TRACE(path);
    std::string text = read_file(path);
    FontSource font = parse_font_source(text, first_code);
    EXPECT_EQ(format_font_source(font), text);
    for (const SourceGlyph& glyph : font.glyphs) EXPECT_FALSE(glyph.name.empty()) << glyph.code;
  }
}

// The screen is read back by matching a cell's pattern against the built-in
// glyphs and then the font in order: every glyph drawn must be found as
// itself.
TEST(NoteFontFile, EveryFontGlyphDiffersFromTheBuiltInOnesAndFromEveryOtherFontGlyph) {
  // Two passes. The first checks each drawn code: it must not be blank and must look like no
  // built-in glyph. The second checks all 128 font glyphs: each must differ from every earlier one
  // and from every built-in glyph. set::insert returns false on a repeat.
  std::vector<uint8_t> fnt = font_table(note_source());
  std::vector<uint8_t> low(builtin_font.begin(), builtin_font.end());
  for (int code : DRAWN_FONT_CODES) {
    GlyphRows drawn = glyph_of(fnt, code - 0x80);
    EXPECT_NE(drawn, GlyphRows{}) << "code " << code << " is blank";
    for (int other = 0; other < 128; ++other) {
      EXPECT_NE(drawn, glyph_of(low, other)) << "code " << code << " looks like built-in " << other;
    }
  }
  std::set<GlyphRows> seen;
  for (int i = 0; i < 128; ++i) {
    GlyphRows g = glyph_of(fnt, i);
    EXPECT_TRUE(seen.insert(g).second) << "font code " << 0x80 + i << " repeats an earlier glyph";
    for (int other = 0; other < 128; ++other) {
      EXPECT_NE(g, glyph_of(low, other)) << "font code " << 0x80 + i << " looks like built-in " << other;
    }
  }
}

TEST(NoteFontFile, BuiltInGlyphsAreDistinctApartFromTheTwoBlanks) {
  // Codes 0x00 and 0x20 are the only blanks allowed. The set starts out holding the blank glyph,
  // so any other blank code counts as a repeat.
  std::vector<uint8_t> low(builtin_font.begin(), builtin_font.end());
  EXPECT_EQ(glyph_of(low, 0x00), GlyphRows{});
  EXPECT_EQ(glyph_of(low, 0x20), GlyphRows{});
  std::set<GlyphRows> seen{GlyphRows{}};
  for (int code = 1; code < 128; ++code) {
    if (code == 0x20) continue;
    EXPECT_TRUE(seen.insert(glyph_of(low, code)).second) << "built-in code " << code << " repeats a glyph";
  }
}

// Where each glyph of the stave's rules touches the cell's edges decides
// whether lines, frame and bar lines meet: the light rule runs along row 3,
// the upright one along columns 3-4.
TEST(NoteFontFile, RulesAndCornersMeetAtTheCellEdges) {
  // Bit 7 of a row byte is the leftmost column. So 0x18 (00011000) lights columns 3-4, and a left
  // or right column gathered into a byte with row y at bit 7-y gives 0x10 for row 3 alone.
  std::vector<uint8_t> fnt = font_table(note_source());
  struct Edges {
    int code;
    bool up, down, left, right;
  };
  const Edges cases[] = {
      {0xB3, true, true, false, false},  {0xB4, true, true, true, false},  {0xBF, false, true, true, false},
      {0xC0, true, false, false, true},  {0xC3, true, true, false, true},  {0xC4, false, false, true, true},
      {0xD9, true, false, true, false},  {0xDA, false, true, false, true},  {0xC5, true, true, true, true},
      {0xC1, true, false, true, true},   {0xC2, false, true, true, true},
  };
  for (const Edges& e : cases) {
    SCOPED_TRACE(e.code);
    GlyphRows g = glyph_of(fnt, e.code - 0x80);
    EXPECT_EQ(g[0], e.up ? 0x18 : 0x00);    // top row: columns 3-4 or nothing
    EXPECT_EQ(g[7], e.down ? 0x18 : 0x00);  // bottom row
    uint8_t left_column = 0, right_column = 0;
    for (size_t y = 0; y < 8; ++y) {
      // Row y's leftmost pixel becomes bit 7-y of left_column. For example, a pixel lit only in
      // row 3 sets bit 4, which is 0x10.
      left_column = static_cast<uint8_t>(left_column | (((g[y] >> 7) & 1) << (7 - y)));
      right_column = static_cast<uint8_t>(right_column | ((g[y] & 1) << (7 - y)));
    }
    EXPECT_EQ(left_column, e.left ? 0x10 : 0x00);  // row 3 only
    EXPECT_EQ(right_column, e.right ? 0x10 : 0x00);
  }
}

// A note is its head in its own cell and its stem and flags in the cell
// above; the two join where the head's top row meets the stem's bottom row.
TEST(NoteFontFile, EveryHeadJoinsEveryStemAcrossTheCellBorder) {
  // A head's top row and a stem's bottom row must share at least one lit pixel; otherwise the note
  // shows a gap at the cell border.
  std::vector<uint8_t> fnt = font_table(note_source());
  for (int head : {0x81, 0x82, 0x83, 0x84}) {
    for (int stem : {0x89, 0x8A, 0x8B, 0x8F}) {
      uint8_t head_top = glyph_of(fnt, head - 0x80)[0];
      uint8_t stem_bottom = glyph_of(fnt, stem - 0x80)[7];
      EXPECT_NE(head_top & stem_bottom, 0) << head << " under " << stem;
    }
  }
}

TEST(FontSource, RejectsMalformedSourcesNamingTheLine) {
  std::string good = read_file(NOTE_SOURCE);
  FontSource font = note_source();
  const size_t first_glyph_line = font.head.size() + 2;  // after the head and a blank line
  // Returns the good text with one numbered line swapped out; every other line is kept as it was.
  auto with_line = [&](size_t number, const std::string& replacement) {
    std::istringstream in(good);
    std::string out, line;
    for (size_t n = 1; std::getline(in, line); ++n) out += (n == number ? replacement : line) + "\n";
    return out;
  };
  struct Case {
    std::string what;
    std::string text;
    std::string message;
  };
  // Each message is matched as a substring of what(). Line first_glyph_line + 9 is the first line
  // after the first glyph's eight rows. The "too few" case cuts the text just before the header of
  // the last glyph, 0xFF.
  const std::vector<Case> cases = {
      {"a pixel that is neither", with_line(first_glyph_line + 1, "..#..x.."), "line " + std::to_string(first_glyph_line + 1)},
      {"a short row", with_line(first_glyph_line + 2, "..#.."), "8 pixels"},
      {"codes out of order", with_line(first_glyph_line, "0x81 sharp sign"), "expected the glyph of code 0x80"},
      {"a header without a name", with_line(first_glyph_line, "0x80 "), "line " + std::to_string(first_glyph_line)},
      {"a comment among the glyphs", with_line(first_glyph_line + 9, "; note"), "comments belong at the head"},
      {"a glyph too few", good.substr(0, good.rfind("\n0xFF")), "127 glyphs, 128 needed"},
      {"a glyph too many", good + "\n0x00 extra\n........\n........\n........\n........\n........\n........\n........\n........\n",
       "more than 128 glyphs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parse_font_source(c.text, 0x80);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// A source written loosely must parse to the same font as the canonical one: the formatted text
// and the byte table must both match.
TEST(FontSource, FormatsLooseSourcesInTheCanonicalLayout) {
  std::string canonical = read_file(NOTE_SOURCE);
  FontSource font = note_source();
  std::string loose = canonical;
  // Lower-case codes, trailing blanks and extra blank lines are read alike.
  size_t at = loose.find("\n0x8A ");
  // Widens the 0x8A header to two extra blank lines before it and writes its code in lower case.
  loose.replace(at, 6, "\n\n\n0x8a ");
  at = loose.find("\n0x8B ");
  // Adds trailing blanks to the 0x8B header line, just before its newline.
  loose.insert(loose.find('\n', at + 1), "   ");
  EXPECT_EQ(format_font_source(parse_font_source(loose, 0x80)), canonical);
  EXPECT_EQ(font_table(parse_font_source(loose, 0x80)), font_table(font));
}

}  // namespace
