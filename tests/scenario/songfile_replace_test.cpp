// SPDX-License-Identifier: MIT
// A save that would replace a song, or a part of one, asks first: one
// question, answered Y to go on; any other answer keeps the file there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "songfile/format.hpp"
#include "state/state.hpp"
#include "tests/scenario/editor_support.hpp"
#include "tests/support/opened_song.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;
using Files = std::map<std::string, Bytes>;

Bytes quarters(size_t count) { return encode_song(Words(count, 440), Words(count, 52)); }

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class SongReplace : public SongDirTest {
 protected:
  void write_files(const Files& files) {
    for (const auto& [name, bytes] : files) write_bytes(name, bytes);
  }
  // The song files of the directory are these, byte for byte.
  void expect_files(const Files& files) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : files) {
      names.insert(name);
      EXPECT_EQ(read_bytes(name), bytes) << name;
    }
    EXPECT_EQ(entries(), names);
  }
};

// The program started at its main menu.
std::unique_ptr<Session> at_menu() { return std::make_unique<Session>(text_profile); }

// The editor on the song of tune.sng, the set-up answered.
std::unique_ptr<Session> editing_tune() {
  auto s = open_in_editor(text_profile, "tune.sng");
  s->keys(editor_test::SETUP);
  return s;
}

// A save that writes fewer entries than the file it replaces holds asks,
// counting the entries of the file as it is at the save, whatever was read
// from it before and under whatever letter case either name was typed.
TEST_F(SongReplace, ASaveOfFewerEntriesThanTheFileHoldsAsksFirst) {
  struct Case {
    const char* what;
    Files files;
    std::function<std::unique_ptr<Session>()> start;
    std::function<void(Session&)> to_question;
    int row;
    std::string question;
    Files after_yes;
  };
  const Bytes big = quarters(5000);
  const Case cases[] = {
      {"a song that ends early at an empty entry, Ctrl+S after Left",
       {{"tune.sng", joined({quarters(5), Bytes(4, 0), quarters(5)})}}, editing_tune,
       [](Session& s) { s.keys(editor_test::repeat("<Left>", 8) + "<C-s>"); }, 19,
       "The file holds 11 entries, the song 5: replace it (Y/N)? ", {{"tune.sng", quarters(5)}}},
      {"a pitch word 0xFFFF",
       {{"tune.sng", joined({quarters(2), Bytes{0xFF, 0xFF, 0x34, 0x00}, quarters(1)})}}, editing_tune,
       [](Session& s) { s.keys("<C-s>"); }, 19, "The file holds 4 entries, the song 2: replace it (Y/N)? ",
       {{"tune.sng", quarters(2)}}},
      {"a file of 4n+1 bytes", {{"tune.sng", joined({quarters(3), Bytes{0x00}})}}, editing_tune,
       [](Session& s) { s.keys("<C-s>"); }, 19, "The file holds 4 entries, the song 3: replace it (Y/N)? ",
       {{"tune.sng", quarters(3)}}},
      {"a file of 4n+2 bytes ending in the end mark", {{"tune.sng", joined({quarters(3), Bytes{0xFF, 0xFF}})}},
       editing_tune, [](Session& s) { s.keys("<C-s>"); }, 19,
       "The file holds 4 entries, the song 3: replace it (Y/N)? ", {{"tune.sng", quarters(3)}}},
      {"a song cut to fit, loaded as BIG and saved as big", {{"big.sng", big}}, at_menu,
       [](Session& s) {
         s.keys("4");
         s.type_line("BIG");
         s.keys("4");
         s.type_line("big");
       },
       23, "The file holds 5000 entries, the song 4095: replace it (Y/N)? ", {{"big.sng", quarters(4095)}}},
      {"a song cut to fit, loaded as big and saved as BIG", {{"big.sng", big}}, at_menu,
       [](Session& s) {
         s.keys("4");
         s.type_line("big");
         s.keys("4");
         s.type_line("BIG");
       },
       23, "The file holds 5000 entries, the song 4095: replace it (Y/N)? ", {{"big.sng", quarters(4095)}}},
      {"the empty song a play leaves, saved over a song", {{"tune.sng", THREE_NOTES}}, at_menu,
       [](Session& s) {
         s.keys("2");
         s.type_line("");
         s.keys("3");
         s.type_line("TUNE");
       },
       23, "The file holds 3 entries, the song 0: replace it (Y/N)? ", {{"tune.sng", {}}}},
  };
  for (const Case& c : cases) {
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string(c.what) + ", answered " + answer);
      write_files(c.files);
      auto s = c.start();
      c.to_question(*s);
      EXPECT_EQ(s->text_at(c.row, 5, static_cast<int>(c.question.size())), c.question);
      s->type_line(answer);
      EXPECT_EQ(s->row_text(c.row), "");
      expect_files(*answer == 'y' ? c.after_yes : c.files);
      s.reset();
      for (const std::string& name : entries()) std::filesystem::remove(name);
    }
  }
}

// Saves that lose nothing ask nothing: as many entries or more, a new name,
// an empty song over an empty file.
TEST_F(SongReplace, ASaveThatLosesNothingAsksNothing) {
  struct Case {
    const char* what;
    Files files;
    std::function<std::unique_ptr<Session>()> start;
    std::function<void(Session&)> save;
    int row;  // where a question would be asked
    Files after;
  };
  const Case cases[] = {
      {"Ctrl+S of a song opened whole", {{"tune.sng", quarters(3)}}, editing_tune,
       [](Session& s) { s.keys("<F5> + <C-s>"); }, 19, {{"tune.sng", quarters(4)}}},
      {"the song loaded, saved under its name in another case", {{"tune.sng", quarters(1)}}, at_menu,
       [](Session& s) {
         s.keys("4");
         s.type_line("tune");
         s.keys("4");
         s.type_line("Tune");
       },
       23, {{"tune.sng", quarters(1)}}},
      {"an empty song under a new name", {}, at_menu,
       [](Session& s) {
         s.keys("3");
         s.type_line("new");
       },
       23, {{"new.sng", {}}}},
      {"an empty song over an empty file", {{"empty.sng", {}}}, at_menu,
       [](Session& s) {
         s.keys("3");
         s.type_line("empty");
       },
       23, {{"empty.sng", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_files(c.files);
    auto s = c.start();
    c.save(*s);
    EXPECT_EQ(s->row_text(c.row), "");
    expect_files(c.after);
    s.reset();
    for (const std::string& name : entries()) std::filesystem::remove(name);
  }
}

// The menus keep 8 characters of a name (and its first word): a name cut so
// would replace another song's file, which only a Y allows. A name typed
// whole, or the file the song came from, is replaced as always.
TEST_F(SongReplace, ANameCutToFitAsksBeforeItReplacesAnotherSong) {
  const Bytes v2 = quarters(2), v3 = quarters(3);
  struct Case {
    const char* what;
    const char* typed;
    std::string question;  // empty: none
    Files after_yes;
  };
  const Case cases[] = {
      {"a long name", "birthday-song-v3", "The name is cut to birthday.sng, another song: replace it (Y/N)? ",
       {{"birthday.sng", v3}, {"my.sng", v2}}},
      {"a name with a blank", "my tune", "The name is cut to my.sng, another song: replace it (Y/N)? ",
       {{"birthday.sng", v2}, {"my.sng", v3}}},
      {"a name typed whole", "birthday", "", {{"birthday.sng", v3}, {"my.sng", v2}}},
  };
  const Files before = {{"birthday.sng", v2}, {"my.sng", v2}};
  for (const Case& c : cases) {
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string(c.what) + ", answered " + answer);
      write_files(before);
      Session s(text_profile, [] {
        song_pitch[0] = song_pitch[1] = song_pitch[2] = 440;
        song_duration[0] = song_duration[1] = song_duration[2] = 52;
        song_count = 3;
        song_save();
      });
      s.type_line(c.typed);
      if (c.question.empty()) {
        ASSERT_TRUE(s.finished());
        expect_files(c.after_yes);
        break;
      }
      EXPECT_EQ(s.text_at(23, 5, static_cast<int>(c.question.size())), c.question);
      s.type_line(answer);
      ASSERT_TRUE(s.finished());
      EXPECT_EQ(s.row_text(23), "");
      expect_files(*answer == 'y' ? c.after_yes : before);
    }
  }
}

TEST_F(SongReplace, ANameCutToTheFileTheSongCameFromAsksNothing) {
  write_bytes("birthday.sng", quarters(2));
  Session s(text_profile);
  s.keys("4");
  s.type_line("birthday");
  s.keys("1 u <Enter>");  // an octave up
  s.keys("4");
  s.type_line("birthday-song-v3");
  EXPECT_EQ(s.row_text(23), "");
  EXPECT_EQ(read_bytes("birthday.sng"), encode_song(Words(2, 880), Words(2, 52)));
}

// What Ctrl+S writes under a long name, or one with blanks, the menus list
// (cut to the list's column and marked) and load by the whole name, while
// the name cut to 8 still loads its own song.
TEST_F(SongReplace, SongsSavedUnderLongNamesAreListedAndLoadedAtTheMenus) {
  write_bytes("birthday.sng", encode_song(Words{262, 247}, Words{10, 52}));
  {
    editor_test::Editor e;
    e.keys("<F5> + <C-s>");
    e.type_line("birthday-song-v3");
    e.keys("q");
  }
  EXPECT_EQ(read_bytes("birthday-song-v3.sng"), encode_song(Words{330}, Words{52}));
  Session s(text_profile);
  s.keys("2");
  EXPECT_EQ(s.row_text(0), "        birthday        birthda~");
  struct Case {
    const char* typed;
    std::vector<Tone> tones;
  };
  const Case cases[] = {
      {"birthday-song-v3", {{330, 52}}},
      {"BIRTHDAY-SONG-V3", {{330, 52}}},
      {"birthday", {{262, 10}, {247, 52}}},
      {"birthday-song-v9", {{262, 10}, {247, 52}}},  // no such file: the name cut to 8
  };
  size_t played = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    s.type_line(c.typed);
    ASSERT_EQ(s.tones().size(), played + c.tones.size());
    EXPECT_EQ(std::vector<Tone>(s.tones().begin() + static_cast<std::ptrdiff_t>(played), s.tones().end()), c.tones);
    played = s.tones().size();
  }
}

}  // namespace
