// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/shell.hpp"
#include "state/state.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using Words = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

// duration must be at least as long as pitch; the count becomes pitch's size.
void put_song(const Words& pitch, const Words& duration) {
  for (size_t i = 0; i < pitch.size(); ++i) {
    song_pitch[i] = pitch[i];
    song_duration[i] = duration[i];
  }
  song_count = static_cast<int16_t>(pitch.size());
}

Words song_pitches() { return Words(song_pitch, song_pitch + song_count); }
Words song_durations() { return Words(song_duration, song_duration + song_count); }

// The menu is on screen, open, with no echo and an empty work area.
void expect_menu_open(Session& s) {
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_at(2, 34, 8), "Staverly");
  EXPECT_EQ(s.text_at(14, 31, 19), "Enter your choice: ");
  EXPECT_EQ(s.row_text(14), std::string(31, ' ') + "Enter your choice:");
  for (int r = 15; r <= 23; ++r) EXPECT_EQ(s.row_text(r), "") << "row " << r;
  EXPECT_EQ(s.cursor_row(), 14);
  EXPECT_EQ(s.cursor_col(), 50);
}

class EditMenu : public SongDirTest {};

TEST_F(EditMenu, DrawsItsScreen) {
  Session s(text_profile, [] { edit_menu(); });
  const struct {
    int row, col;
    const char* text;
  } texts[] = {
      {2, 34, "Staverly"},           {4, 35, "Edit Menu"},      {7, 31, "[1]  Change Octave"},
      {8, 31, "[2]  Change Tempo"},  {9, 31, "[3]  Play Song"}, {10, 31, "[4]  Save Song"},
      {11, 31, "[5]  To Main Menu"}, {14, 31, "Enter your choice: "},
  };
  // Each text must also have only blanks to its left, so nothing else is drawn before it on its
  // row.
  for (const auto& t : texts) {
    const std::string text = t.text;
    EXPECT_EQ(s.text_at(t.row, t.col, static_cast<int>(text.size())), text);
    EXPECT_EQ(s.text_at(t.row, 0, t.col), std::string(static_cast<size_t>(t.col), ' ')) << text;
  }
  for (int r : {0, 1, 3, 5, 6, 12, 13, 15, 20, 24}) EXPECT_EQ(s.row_text(r), "") << r;
  expect_menu_open(s);
}

TEST_F(EditMenu, ChangeOctaveScalesPitchesBelowTheLimitByTheWholeFactor) {
  struct Case {
    const char* what;
    float factor_before;
    std::vector<const char*> answers;
    Words pitch;
    Words expected;
    float factor_after;
  };
  const Words song = {262, 330, REST_PITCH, 294};
  // The new factor is the old one doubled for U or u, halved for D or d, and 1 for anything else.
  // Each pitch below 25000 is then multiplied by the whole new factor, not by 2. From factor 2, U
  // gives 4 and turns 262 into 1048. Pitches of 25000 and above, the rest included, stay as they
  // are. Products stop at 65534, and 131 at 0.5 comes out 65.
  const Case cases[] = {
      {"U", 1.0f, {"U"}, song, {524, 660, 30000, 588}, 2.0f},
      {"U again", 1.0f, {"U", "u"}, song, {2096, 2640, 30000, 2352}, 4.0f},
      {"D after U", 1.0f, {"U", "D"}, song, {524, 660, 30000, 588}, 1.0f},
      {"empty answer", 1.0f, {""}, song, {262, 330, 30000, 294}, 1.0f},
      {"anything else", 2.0f, {"x"}, song, {262, 330, 30000, 294}, 1.0f},
      {"the limit", 1.0f, {"U"}, {25000, 24999}, {25000, 49998}, 2.0f},
      {"factor 0.5", 1.0f, {"d"}, {131}, {65}, 0.5f},
      {"factor carried over", 2.0f, {"U"}, {262}, {1048}, 4.0f},
      {"too high clamps", 2.0f, {"U"}, {20000, 16384, 16383}, {65534, 65534, 65532}, 4.0f},
      {"beyond hearing stays", 1.0f, {"U"}, {32768, 65534, 0}, {32768, 65534, 0}, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(text_profile, [&] {
      octave_factor = c.factor_before;
      put_song(c.pitch, Words(c.pitch.size(), 60));
      edit_menu();
    });
    for (const char* answer : c.answers) {
      s.keys("1");
      EXPECT_EQ(s.text_at(14, 50, 1), "1");
      EXPECT_EQ(s.text_at(19, 5, 32), "Adjust octave up or down (U/D)? ");
      s.type_line(answer);
      expect_menu_open(s);
    }
    EXPECT_EQ(song_pitches(), c.expected);
    EXPECT_EQ(song_durations(), Words(c.pitch.size(), 60));
    EXPECT_EQ(octave_factor, c.factor_after);
  }
}

TEST_F(EditMenu, ChangeTempoRetimesEveryNoteAndRest) {
  struct Case {
    const char* what;
    std::vector<const char*> answers;  // "^Z" stands for Ctrl-Z instead of a line
    Words duration;
    Words expected;
    float speed_after;
  };
  // Each answer multiplies every duration, rests too, and becomes speed_factor. The products build
  // on one another, so 2 then 3 turns 10 into 60. 0, letters or an empty line change nothing and
  // leave the factor at 1. Products are cut down: 15 at 0.5 gives 7, and 10 at 0.7 gives 6.
  // Results below 0 become 0 and results past 65535 stop there. Durations count as unsigned: 65535
  // at 0.5 gives 32767.
  const Case cases[] = {
      {"2", {"2"}, {60, 96, 15}, {120, 192, 30}, 2.0f},
      {"0.5", {"0.5"}, {15, 60}, {7, 30}, 0.5f},
      {"0", {"0"}, {15, 60}, {15, 60}, 1.0f},
      {"letters", {"fast"}, {15, 60}, {15, 60}, 1.0f},
      {"empty", {""}, {15, 60}, {15, 60}, 1.0f},
      {"0.7", {"0.7"}, {10}, {6}, 0.7f},
      {"replaces, does not build", {"2", "3"}, {10}, {60}, 3.0f},
      {"Ctrl-Z applies the last factor again", {"2", "^Z"}, {10}, {40}, 2.0f},
      {"negative clamps to 0", {"-1"}, {10, 60}, {0, 0}, -1.0f},
      {"too long clamps", {"1000"}, {60, 96}, {60000, 65535}, 1000.0f},
      {"long notes count unsigned", {"0.5"}, {0xFFFF, 40000}, {32767, 20000}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(text_profile, [&] {
      put_song(Words(c.duration.size(), 262), c.duration);
      edit_menu();
    });
    for (const std::string answer : c.answers) {
      s.keys("2");
      EXPECT_EQ(s.text_at(19, 5, 36), "Enter speed adjustment (0.1 - 5.0): ");
      if (answer == "^Z") {
        // Ctrl-Z applies the last factor again: 10 at 2, then at 2 again, gives 40.
        s.keys("<C-z>");
      } else {
        s.type_line(answer);
      }
      expect_menu_open(s);
    }
    EXPECT_EQ(song_durations(), c.expected);
    EXPECT_EQ(song_pitches(), Words(c.duration.size(), 262));
    EXPECT_EQ(speed_factor, c.speed_after);
  }
}

TEST_F(EditMenu, PlaySongPlaysAndKeepsTheMenu) {
  Session s(text_profile, [] {
    put_song({262, REST_PITCH}, {60, 30});
    edit_menu();
  });
  s.keys("3");
  // The menu stays open after playing, and the rest sounds as pitch 30000.
  EXPECT_EQ(s.tones(), (std::vector<Tone>{{262, 60}, {30000, 30}}));
  expect_menu_open(s);
}

TEST_F(EditMenu, HowEachKeyEndsTheMenu) {
  struct Case {
    const char* keys;
    int16_t load_stop;
  };
  // Only 5 sets load_stop to 1. Every other key, a function key and Ctrl-Z included, ends the menu
  // with it at 0.
  const Case cases[] = {
      {"5", 1}, {"6", 0}, {"x", 0}, {"<Esc>", 0}, {"<C-z>", 0}, {"<Enter>", 0}, {"<F1>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(text_profile, [] { edit_menu(); });
    s.keys(c.keys);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(load_stop, c.load_stop);
  }
}

TEST_F(EditMenu, SaveSongWritesTheSongAndEndsTheMenu) {
  Session s(text_profile, [] {
    put_song({262, REST_PITCH}, {60, 96});
    edit_menu();
  });
  s.keys("4");
  EXPECT_EQ(s.text_at(22, 5, 25), "Enter song name to save: ");
  s.type_line("tune");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(load_stop, 0);
  EXPECT_EQ(read_bytes("tune.sng"), (Bytes{0x06, 0x01, 0x3C, 0x00, 0x30, 0x75, 0x60, 0x00}));
}

TEST_F(EditMenu, AFailedSaveKeepsTheMenuOpenSoTheSongCanBeSavedElsewhere) {
  Session s(text_profile, [] {
    put_song({262}, {60});
    edit_menu();
  });
  // The name is shown cut to eight characters before .sng. The message waits for a key, then the
  // menu returns with the song kept, and a second save under a plain name succeeds.
  s.keys("4");
  s.type_line("nodir/tune");
  EXPECT_EQ(s.row_text(23).substr(5, 27), "Cannot save nodir/tu.sng: N");
  s.keys("<Space>");
  expect_menu_open(s);
  EXPECT_EQ(song_count, 1);
  s.keys("4");
  s.type_line("tune");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(read_bytes("tune.sng"), (Bytes{0x06, 0x01, 0x3C, 0x00}));
}

TEST_F(EditMenu, AlterASongLoadsTransposesSavesAndComesBackToTheCatalogue) {
  write_bytes("tune.sng", Bytes{0x06, 0x01, 0x3C, 0x00, 0x30, 0x75, 0x60, 0x00});
  Session s(text_profile);
  // Key 4 of the main menu lists the songs on row 0, loads the one named and opens the edit menu
  // on it. After U and a save as high, both names are listed and row 24 reports 2 entries.
  s.keys("4");
  EXPECT_EQ(s.row_text(0), "        tune");
  s.type_line("tune");
  EXPECT_EQ(s.text_at(4, 35, 9), "Edit Menu");
  s.keys("1");
  s.type_line("u");
  s.keys("4");
  s.type_line("high");
  // Saving ends the menu; the alter loop lists the songs and asks again.
  EXPECT_EQ(s.row_text(0), "        high            tune");
  EXPECT_EQ(s.text_at(22, 5, 12), "Enter song: ");
  EXPECT_EQ(s.row_text(24), "     Saved high.sng: 2 entries");
  EXPECT_EQ(read_bytes("high.sng"), (Bytes{0x0C, 0x02, 0x3C, 0x00, 0x30, 0x75, 0x60, 0x00}));
  // A key the menu does not know: the catalogue again.
  s.type_line("high");
  s.keys("x");
  EXPECT_EQ(s.text_at(22, 5, 12), "Enter song: ");
  // The return choice: the main menu.
  s.type_line("tune");
  s.keys("5");
  EXPECT_EQ(s.text_at(13, 30, 17), "[4]  Alter a song");
  EXPECT_EQ(load_stop, 0);
  EXPECT_FALSE(s.finished());
}

TEST_F(EditMenu, AnEmptyNameShowsTheMenuOnceForAnEmptySong) {
  Session s(text_profile);
  // An empty name gives an empty song: Play sounds nothing, saving writes an empty file, and the
  // main menu's prompt on row 17 follows instead of the song list.
  s.keys("4");
  s.type_line("");
  EXPECT_EQ(s.text_at(4, 35, 9), "Edit Menu");
  s.keys("3");  // plays nothing
  EXPECT_TRUE(s.tones().empty());
  s.keys("4");
  s.type_line("blank");
  EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");  // the main menu
  ASSERT_TRUE(std::filesystem::exists("blank.sng"));
  EXPECT_EQ(std::filesystem::file_size("blank.sng"), 0u);
}

TEST_F(EditMenu, AFunctionKeyLeavesItsSecondHalfForTheLoadPrompt) {
  write_bytes("tune.sng", Bytes{0x06, 0x01, 0x3C, 0x00});
  Session s(text_profile);
  // The menu takes only the first half of F1, an unknown key that ends it. The scan code stays in
  // the input, and the load prompt then reads it as a typed character.
  s.keys("4");
  s.type_line("tune");
  s.keys("<F1>");  // 0, then scan code 0x3B, the code of ';'
  EXPECT_EQ(s.row_text(22), "     Enter song: ;");
}

}  // namespace
