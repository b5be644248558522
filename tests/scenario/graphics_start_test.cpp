// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "state/state.hpp"
#include "screen/note_font.hpp"
#include "tests/support/session.hpp"

namespace {

TEST(GraphicsStart, FontIsLoadedThenGraphicsModeBeforeTheMenuAndTextModeWhenLeaving) {
  // Reset first, so that a font left loaded by an earlier test in the same run cannot make the
  // check below pass.
  note_font.reset();
  Session s(graphics_profile);
  ASSERT_NE(note_font, nullptr);
  // The display records each mode change in order: one change by the time the menu is drawn, and a
  // second one appended when choice 5 ends the program.
  EXPECT_EQ(s.display().modes, (std::vector<int>{6}));
  EXPECT_EQ(s.text_at(10, 30, 18), "[1]  Create a song");
  s.keys("5");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.exit_code(), 0);
  EXPECT_EQ(s.display().modes, (std::vector<int>{6, 2}));
}

TEST(GraphicsStart, TextBuildsNeitherLoadTheFontNorChangeTheMode) {
  for (const BuildProfile* profile : {&text_profile, &compact_profile}) {
    SCOPED_TRACE(profile->program_name);
    // Reset for each build, so the null check sees only what this build's Session did.
    note_font.reset();
    Session s(*profile);
    s.keys("5");
    EXPECT_EQ(note_font, nullptr);
    EXPECT_TRUE(s.display().modes.empty());
  }
}

TEST(GraphicsStart, OnlyTheTextBuildTakesScreenImagesAtStart) {
  struct Case {
    const BuildProfile& profile;
    bool images;
  };
  // The images are checked while each Session is still alive; only the text build is expected to
  // have both of them.
  for (const Case& c : {Case{text_profile, true}, Case{compact_profile, false}, Case{graphics_profile, false}}) {
    SCOPED_TRACE(c.profile.program_name);
    Session s(c.profile);
    EXPECT_EQ(editor_image != nullptr, c.images);
    EXPECT_EQ(help_image != nullptr, c.images);
  }
}

}  // namespace
