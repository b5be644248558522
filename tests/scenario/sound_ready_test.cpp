// SPDX-License-Identifier: MIT
// The speaker is asked to get ready when something that can sound begins (a
// new song's set-up, a song opened at start, the play loop, the edit menu of
// a song), before its
// first note, and not at all while the user only moves about the menus,
// lists songs or saves: the sound device is then never loaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/shell.hpp"
#include "songfile/songfile.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

class SoundReady : public SongDirTest {};

struct Step {
  const char* keys;   // typed as keys
  const char* line;   // then typed as a line, unless null
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  size_t prepared;             // times the speaker was asked to get ready
  const char* screen_text;     // on row 22 or 18 afterwards (where the next answer is asked)
};

TEST_F(SoundReady, AskedWhereSoundCanBeginAndNowhereElse) {
  write_bytes("tune.sng", THREE_NOTES);
  const Case cases[] = {
      {"keys the main menu does not take", {{"6 x <Enter> <F1>", nullptr}}, 0, nullptr},
      {"saving the song", {{"3", "kept"}}, 0, nullptr},
      {"listing the songs to alter, no name given", {{"4", ""}, {"x", nullptr}}, 0, nullptr},
      {"a new song's set-up", {{"1", nullptr}}, 1, "Bass or treble clef (B/T)? "},
      {"the play loop", {{"2", nullptr}}, 1, "Enter song: "},
      {"the edit menu of a song", {{"4", "tune"}}, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(text_profile);
    for (const Step& step : c.steps) {
      s.keys(step.keys);
      if (step.line != nullptr) s.type_line(step.line);
    }
    EXPECT_EQ(s.prepared().size(), c.prepared);
    EXPECT_TRUE(s.tones().empty());
    if (c.screen_text != nullptr) {
      const std::string text = c.screen_text;
      const std::string shown = s.text_at(22, 5, static_cast<int>(text.size()));
      EXPECT_TRUE(shown == text || s.text_at(18, 5, static_cast<int>(text.size())) == text) << shown;
    }
  }
}

TEST_F(SoundReady, BeforeTheFirstNoteOfEachWayToSound) {
  write_bytes("tune.sng", THREE_NOTES);
  {
    SCOPED_TRACE("the play loop");
    Session s(text_profile);
    s.keys("2");
    s.type_line("tune");
    ASSERT_EQ(s.prepared(), std::vector<size_t>{0});
    EXPECT_EQ(s.tones().size(), 3u);
  }
  {
    SCOPED_TRACE("the edit menu");
    Session s(text_profile);
    s.keys("4");
    s.type_line("tune");
    s.keys("3");
    ASSERT_EQ(s.prepared(), std::vector<size_t>{0});
    EXPECT_EQ(s.tones().size(), 3u);
  }
  {
    SCOPED_TRACE("a new song");
    Session s(text_profile);
    s.keys("1 t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter> <F5> +");
    ASSERT_EQ(s.prepared(), std::vector<size_t>{0});
    EXPECT_EQ(s.tones().size(), 1u);
  }
}

TEST_F(SoundReady, ASongOpenedAtStartReadiesItBeforeTheFirstKey) {
  write_bytes("tune.sng", THREE_NOTES);
  SongFileRead read = song_file_read("tune.sng");
  ASSERT_EQ(read.outcome, SongFileRead::Outcome::READ) << read.reason;
  auto song = std::make_shared<SongToOpen>(SongToOpen{"tune.sng", std::move(read.bytes)});
  Session s(text_profile, [song] { program_run(song.get()); });
  EXPECT_EQ(s.prepared(), std::vector<size_t>{0});
  EXPECT_TRUE(s.tones().empty());
}

}  // namespace

namespace {

// A whole song is fed to the speaker ahead of its sound, so that a busy
// machine does not break it; a key's note (an entry, the test note, a
// block heard) keeps the short lead, so it is heard at once, also right
// after a song.
TEST_F(SoundReady, OnlyAWholeSongIsFedAhead) {
  write_bytes("tune.sng", THREE_NOTES);
  struct Case {
    const char* what;
    const char* keys;
    const char* line;
    std::vector<uint16_t> aheads;  // of each tone
  };
  const Case cases[] = {
      {"the play loop", "2", "tune", {10, 10, 10}},
      {"notes entered, heard, then the song played and a note after it",
       "1 t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter> <F5> + <Space> + P",
       "S",
       {0, 0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(text_profile);
    s.keys(c.keys);
    s.type_line(c.line);
    s.keys("+");
    std::vector<uint16_t> expected = c.aheads;
    if (s.tones().size() > expected.size()) expected.push_back(0);  // the key after the song
    EXPECT_EQ(s.tones_fed_ahead(), expected);
  }
}

}  // namespace
