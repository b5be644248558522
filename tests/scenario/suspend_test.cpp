// SPDX-License-Identifier: MIT
// The suspend key (Alt+Z) sets the program aside on every screen that waits
// for a key and is otherwise passed over: the screen, the song and the
// answer being typed stay as they were, and the next key does what it did.
// Ctrl+Z at the main menu, with nothing to undo, names that key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/state.hpp"
#include "tests/support/session.hpp"

namespace {

struct ScreenShot {
  std::vector<std::string> rows;
  int cursor_row = 0;
  int cursor_col = 0;
  friend bool operator==(const ScreenShot&, const ScreenShot&) = default;
};

ScreenShot shot(const Session& s) {
  ScreenShot shot;
  for (int r = 0; r < 25; ++r) shot.rows.push_back(s.text_at(r, 0, 80));
  shot.cursor_row = s.cursor_row();
  shot.cursor_col = s.cursor_col();
  return shot;
}

constexpr const char* NEW_SONG = "1 t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter>";

struct Place {
  const char* name;
  const BuildProfile* profile;
  const char* reach;  // keys from the start to the screen
  const char* then;   // the keys that follow the suspend key
  // What those keys must have done, as they would without it.
  void (*check)(const Session&);
};

const Place places[] = {
    {"main menu", &text_profile, "", "1",
     [](const Session& s) { EXPECT_EQ(s.text_at(18, 5, 27), "Bass or treble clef (B/T)? "); }},
    {"a question, half answered", &text_profile, "1 <Enter> <Enter> 1", "2 <Enter>",
     [](const Session& s) { EXPECT_EQ(s.text_at(20, 33, 2), "12"); }},
    {"the editor", &text_profile, NEW_SONG, "<F5> +",
     [](const Session& s) {
       EXPECT_EQ(song_count, 1);
       EXPECT_EQ(s.text_at(0, 1, 7), "quarter");
     }},
    {"the key summary", &text_profile, "1 t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter> ?", "x",
     [](const Session& s) {
       EXPECT_EQ(s.row_text(0).find("*Set Key*"), std::string::npos);  // closed by the x
       EXPECT_EQ(song_count, 0);
     }},
    {"the edit menu", &text_profile, "4 <Enter>", "5",
     [](const Session& s) { EXPECT_EQ(s.text_at(2, 32, 13), "Staverly v1.6"); }},
    {"the graphics build's editor", &graphics_profile, NEW_SONG, "<F5> +",
     [](const Session&) { EXPECT_EQ(song_count, 1); }},
    {"the compact build's main menu", &compact_profile, "", "2",
     [](const Session& s) { EXPECT_EQ(s.text_at(22, 5, 12), "Enter song: "); }},
};

TEST(Suspend, AltZSetsTheProgramAsideAndChangesNothingElse) {
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    Session s(*place.profile);
    s.keys(place.reach);
    const ScreenShot before = shot(s);
    const int song_before = song_count;
    s.keys("<A-z>");
    EXPECT_EQ(s.display().suspends, 1);
    EXPECT_FALSE(s.finished());
    EXPECT_EQ(shot(s), before);
    EXPECT_EQ(song_count, song_before);
    s.keys(place.then);
    place.check(s);
  }
}

TEST(Suspend, KeysTypedAfterTheSuspendKeyStayInOrder) {
  // Typed ahead in one go, as while a note sounds: the suspend key takes its
  // turn, and the keys after it come after it.
  Session s(text_profile);
  s.keys(NEW_SONG);
  s.keys("<F5> + <A-z> <Up> +");
  EXPECT_EQ(s.display().suspends, 1);
  EXPECT_EQ(song_count, 2);
  EXPECT_NE(song_pitch[0], song_pitch[1]);
}

TEST(Suspend, CtrlZAtTheMainMenuNamesTheSuspendKeyUntilTheNextKey) {
  struct Case {
    const BuildProfile* profile;
    const char* line;
  };
  const Case cases[] = {
      {&text_profile, "Nothing to undo here; Alt+Z suspends."},
      {&compact_profile, "Nothing to undo here; Alt+Z suspends."},
      {&graphics_profile, "Nothing to undo here; Alt+Z minimises the window."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile->program_name);
    Session s(*c.profile);
    s.keys("<C-z>");
    EXPECT_EQ(s.row_text(19), std::string(30, ' ') + c.line);
    EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
    EXPECT_EQ(s.cursor_row(), 17);
    EXPECT_EQ(s.cursor_col(), 49);
    EXPECT_EQ(s.display().suspends, 0);  // it only tells
    s.keys("x");
    EXPECT_EQ(s.row_text(19), "");
  }
}

TEST(Suspend, CtrlZInTheEditorStillUndoes) {
  Session s(text_profile);
  s.keys(NEW_SONG);
  s.keys("<F5> + <C-z>");
  EXPECT_EQ(song_count, 0);
  EXPECT_EQ(s.display().suspends, 0);
}

}  // namespace
