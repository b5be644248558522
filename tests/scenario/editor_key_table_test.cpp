// SPDX-License-Identifier: MIT
// The editor's key table: one row a key, each with its line in the key
// summary, the lines placed where nothing else of the summary stands.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "editor/key_table.hpp"
#include "screen/key_summary.hpp"
#include "tests/support/console_fixture.hpp"

namespace {

using EditorKeyTable = ConsoleFixture;

TEST_F(EditorKeyTable, EachCodeHasOneRowAndEachRowDoesSomething) {
  std::set<uint8_t> seen;
  for (const EditorKey& k : editor_keys()) {
    EXPECT_NE(k.codes[0], 0) << (k.summary.text ? k.summary.text : "");
    for (uint8_t code : k.codes) {
      if (code == 0) break;
      EXPECT_TRUE(seen.insert(code).second) << "code " << int{code} << " in two rows";
      EXPECT_EQ(editor_key(code), &k);
    }
    EXPECT_TRUE(k.action != nullptr || k.outcome != KeyOutcome::STAY);
  }
  EXPECT_EQ(editor_key(key::NONE), nullptr);
  EXPECT_EQ(editor_key('x'), nullptr);
}

TEST_F(EditorKeyTable, EveryKeyHasALineButThoseAnotherLineSpeaksFor) {
  for (const EditorKey& k : editor_keys()) {
    // Shift+F9 in F9's line, Ctrl+S in Ctrl+O's, Alt+Right in Alt+Left's,
    // End in Home's.
    if (k.codes[0] == key::SHIFT_F9 || k.codes[0] == 19 || k.codes[0] == key::ALT_RIGHT || k.codes[0] == key::END) {
      EXPECT_EQ(k.summary.text, nullptr);
      continue;
    }
    EXPECT_NE(k.summary.text, nullptr) << "code " << int{k.codes[0]};
  }
}

TEST_F(EditorKeyTable, EachLineStandsWholeOnTheDrawnSummary) {
  // A line written over another, or over a heading, would leave one of them cut.
  help_draw(editor_key_summary());
  for (const KeySummaryLine& line : editor_key_summary()) {
    const std::string line_text = line.text;
    ASSERT_LE(line.col + static_cast<int>(line_text.size()), 80) << line_text;
    ASSERT_LE(line.row, 24) << line_text;
    EXPECT_EQ(text(line.row, line.col, static_cast<int>(line_text.size())), line_text);
    // A blank on either side, so that two lines never run together.
    const int end = line.col + static_cast<int>(line_text.size());
    if (line.col > 0) {
      EXPECT_EQ(text(line.row, line.col - 1, 1), " ") << line_text;
    }
    if (end < 80) {
      EXPECT_EQ(text(line.row, end, 1), " ") << line_text;
    }
  }
  // The headings and the closing line are still whole too.
  EXPECT_EQ(text(0, 35, 9), "*Set Key*");
  EXPECT_EQ(text(18, 35, 9), "*Editing*");
  EXPECT_EQ(text(17, 6, 28), "Alt+Z - suspend to the shell");
  EXPECT_EQ(text(23, 31, 17), "...Hit Any Key...");
}

TEST_F(EditorKeyTable, TheKeysAddedToTheEditorAreInTheSummary) {
  struct Case {
    uint8_t code;
    const char* starts;
  };
  const Case cases[] = {
      {26, "Ctrl+Z - "}, {25, "Ctrl+Y - "}, {15, "Ctrl+O - open, Ctrl+S - "}, {12, "Ctrl+L - "},
      {'h', "H - "},     {'l', "L - "},     {'w', "W - "},     {'i', "I - "},     {'d', "D - "},
  };
  for (const Case& c : cases) {
    const EditorKey* k = editor_key(c.code);
    ASSERT_NE(k, nullptr) << c.starts;
    ASSERT_NE(k->summary.text, nullptr) << c.starts;
    EXPECT_EQ(std::string(k->summary.text).rfind(c.starts, 0), 0U) << k->summary.text;
  }
}

TEST_F(EditorKeyTable, UndoRecordsTheKeysThatChangeTheSongOrTheStave) {
  const std::string undone = "+sSfFnNmM|\\cCoOtTiIdD";
  for (char c : undone) EXPECT_TRUE(editor_key(static_cast<uint8_t>(c))->undone) << c;
  for (uint8_t code : {uint8_t{key::INS}, uint8_t{key::DEL}, uint8_t{key::F2}, uint8_t{15}, uint8_t{12}}) {
    EXPECT_TRUE(editor_key(code)->undone) << int{code};
  }
  // Keys that move the mark, select, play, ask or save leave no step.
  const std::string kept = "pPhHlLwWbBeE ?/";
  for (char c : kept) EXPECT_FALSE(editor_key(static_cast<uint8_t>(c))->undone) << c;
  for (uint8_t code : {uint8_t{key::UP}, uint8_t{key::LEFT}, uint8_t{key::F1}, uint8_t{key::F10}, uint8_t{19}, uint8_t{26}, uint8_t{25}}) {
    EXPECT_FALSE(editor_key(code)->undone) << int{code};
  }
}

}  // namespace
