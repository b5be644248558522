// SPDX-License-Identifier: MIT
// A speaker without a sound device: the first note played says so once,
// where nothing else stands at that moment (the editor's status row between
// the indicator and the block field; the last row under the menus and the
// song list), and every other cell of the screen is what it would be with
// sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

class NoSound : public SongDirTest {};

constexpr int ROWS = 25;
const std::string IN_THE_EDITOR = "No sound";
const std::string BELOW_THE_MENUS = "No sound device: the notes play in silence";

std::vector<std::string> screen_of(Session& s) {
  std::vector<std::string> rows;
  for (int r = 0; r < ROWS; ++r) rows.push_back(s.text_at(r, 0, 80));
  return rows;
}

// The screen after `script` (keys, then lines typed), with sound and without.
struct Screens {
  std::vector<std::string> with_sound;
  std::vector<std::string> without;
  size_t tones = 0;
};

Screens play_both(const BuildProfile& profile, const std::vector<std::pair<const char*, const char*>>& script) {
  Screens screens;
  for (const bool silent : {false, true}) {
    Session s(profile);
    s.speaker().without_device = silent;
    for (const auto& [keys, line] : script) {
      s.keys(keys);
      if (line != nullptr) s.type_line(line);
    }
    (silent ? screens.without : screens.with_sound) = screen_of(s);
    if (silent) screens.tones = s.tones().size();
  }
  return screens;
}

// The silent screen is the other one with `text` at (row, col).
void expect_told_at(const Screens& screens, int row, int col, const std::string& text) {
  std::vector<std::string> expected = screens.with_sound;
  ASSERT_EQ(expected[static_cast<size_t>(row)].substr(static_cast<size_t>(col), text.size()),
            std::string(text.size(), ' '));
  expected[static_cast<size_t>(row)].replace(static_cast<size_t>(col), text.size(), text);
  EXPECT_EQ(screens.without, expected);
}

const char* const SET_UP = "1 t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter> <F5>";

TEST_F(NoSound, TheEditorSaysItOnTheStatusRowAndNothingElseChanges) {
  struct Case {
    const char* what;
    const BuildProfile* profile;
    std::vector<std::pair<const char*, const char*>> script;
  };
  const Case cases[] = {
      {"text, the first note", &text_profile, {{SET_UP, nullptr}, {"+", nullptr}}},
      {"compact, the first note", &compact_profile, {{SET_UP, nullptr}, {"+", nullptr}}},
      {"graphics, the first note", &graphics_profile, {{SET_UP, nullptr}, {"+", nullptr}}},
      {"the test note, then notes, a block and its playing",
       &text_profile,
       {{SET_UP, nullptr}, {"<Space> + <Up> + + <F9>", nullptr}, {"B", "1"}, {"E", "2"}, {"P", "D"}}},
      {"the key summary shown and left", &text_profile, {{SET_UP, nullptr}, {"+ + ? <Enter>", nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Screens screens = play_both(*c.profile, c.script);
    ASSERT_GT(screens.tones, 0u);
    expect_told_at(screens, 0, 12, IN_THE_EDITOR);
  }
}

TEST_F(NoSound, AMenuThatPlaysSaysItOnTheLastRow) {
  write_bytes("tune.sng", THREE_NOTES);
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> script;
  };
  const Case cases[] = {
      {"the play loop", {{"2", "tune"}}},
      {"the play loop, two songs", {{"2", "tune"}, {"", "tune"}}},
      {"the edit menu", {{"4", "tune"}, {"3", nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Screens screens = play_both(text_profile, c.script);
    ASSERT_GT(screens.tones, 0u);
    expect_told_at(screens, 24, 5, BELOW_THE_MENUS);
  }
}

}  // namespace
