// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "songfile/songfile.hpp"
#include "state/state.hpp"
#include "tests/support/ordinary_user.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

const std::vector<Tone> THREE_TONES = {{262, 60}, {30000, 96}, {294, 30}};

class SongFileFaults : public SongDirTest {};

// Whatever stands in the place of a song, typed at the prompt of "Play a
// song": the reason is told, the name asked again, a real song still plays,
// and the program goes back to its menu.
TEST_F(SongFileFaults, WhatCannotBeReadIsToldAndTheProgramGoesOn) {
  write_bytes("tune.sng", THREE_NOTES);
  std::filesystem::create_directory("folder.sng");
  ASSERT_EQ(::mkfifo("pipe.sng", 0666), 0);
  std::filesystem::create_symlink("nowhere.sng", "dangling.sng");
  std::filesystem::create_symlink("loop.sng", "loop.sng");
  write_bytes("plain", THREE_NOTES);
  struct Case {
    const char* typed;
    const char* message;
  };
  std::vector<Case> cases = {
      {"folder", "No song folder: Is a directory"},
      {"pipe", "No song pipe: Not a regular file"},
      {"dangling", "No song dangling: No such file or directory"},
      {"loop", "No song loop: Too many levels of symbolic links"},
      {"plain/x", "No song plain/x: Not a directory"},
  };
  std::string listed = "        tune";  // only the songs are listed
  if (::geteuid() != 0) {  // the superuser reads any file whatever its permissions
    write_bytes("locked.sng", THREE_NOTES);
    std::filesystem::permissions("locked.sng", std::filesystem::perms::none);
    cases.push_back({"locked", "No song locked: Permission denied"});
    listed = "        locked  " + listed;  // a song all the same
  }

  Session s(text_profile);
  s.keys("2");
  EXPECT_EQ(s.row_text(0), listed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    s.type_line(c.typed);
    EXPECT_FALSE(s.finished());
    EXPECT_EQ(s.row_text(23).substr(5), c.message);
    EXPECT_EQ(s.row_text(22), "     Enter song:");
  }
  EXPECT_TRUE(s.tones().empty());
  s.type_line("tune");
  EXPECT_EQ(s.tones(), THREE_TONES);
  s.type_line("");
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
}

// The superuser reads any file, so a file that cannot be opened is made by
// running out of open files for the length of the load.
TEST_F(SongFileFaults, AFileThatCannotBeOpenedIsToldAndAskedAgain) {
  write_bytes("tune.sng", THREE_NOTES);
  Session s(text_profile, [] { song_load(); });
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old_limit), 0);
  rlimit none = old_limit;
  none.rlim_cur = 3;  // standard input, output and error are open; no more
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  s.type_line("tune");
  ::setrlimit(RLIMIT_NOFILE, &old_limit);
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.row_text(23).substr(5), "No song tune: Too many open files");
  s.type_line("tune");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(song_count, 3);
}

TEST_F(SongFileFaults, ASongThatVanishesAfterTheListIsToldAndTheMenusGoOn) {
  struct Case {
    const char* menu_key;
    const char* after_empty_name;  // "Alter a song" shows its edit menu once more
  };
  for (const Case& c : {Case{"2", ""}, Case{"4", "x"}}) {
    SCOPED_TRACE(c.menu_key);
    write_bytes("gone.sng", THREE_NOTES);
    Session s(text_profile);
    s.keys(c.menu_key);
    EXPECT_EQ(s.row_text(0), "        gone");
    std::filesystem::remove("gone.sng");
    s.type_line("gone");
    EXPECT_EQ(s.row_text(23).substr(5), "No song gone: No such file or directory");
    EXPECT_EQ(s.row_text(22), "     Enter song:");
    s.type_line("");
    s.keys(c.after_empty_name);
    EXPECT_FALSE(s.finished());
    EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
    EXPECT_TRUE(s.tones().empty());
  }
}

// A song name at the menus' save is one word: what follows a blank is not
// part of it, and a file whose name holds a blank is left alone. The load
// finds that file by its whole name, and the first word's song by the word.
TEST_F(SongFileFaults, ANameWithBlanksIsItsFirstWord) {
  write_bytes("my tune.sng", Bytes{0x01, 0x02, 0x03, 0x04});
  {
    Session s(text_profile, [] {
      put_three_notes();
      song_save();
    });
    s.type_line("  my tune");
    ASSERT_TRUE(s.finished());
  }
  EXPECT_EQ(read_bytes("my.sng"), THREE_NOTES);
  EXPECT_EQ(read_bytes("my tune.sng"), (Bytes{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(entries(), (std::set<std::string>{"my.sng", "my tune.sng"}));

  Session s(text_profile);
  s.keys("2");
  EXPECT_EQ(s.row_text(0), "        my              my tune");
  s.type_line("my");
  EXPECT_EQ(s.tones(), THREE_TONES);
  s.type_line("my tune");
  EXPECT_EQ(s.tones().back(), (Tone{0x0201, 0x0403}));
}

// e acute is typed as the PC gives it (0x82); the file's name is its UTF-8
// form; the list shows it back as typed, and it loads typed in either letter
// case (capital E acute is 0x90).
TEST_F(SongFileFaults, AnAccentedNameIsSavedListedAndLoaded) {
  Session s(text_profile);
  put_three_notes();
  s.keys("3 c a f <Byte-82> <Enter>");
  EXPECT_EQ(entries(), std::set<std::string>{"caf\xC3\xA9.sng"});
  EXPECT_EQ(read_bytes("caf\xC3\xA9.sng"), THREE_NOTES);
  s.keys("2");
  EXPECT_EQ(s.row_text(0), "        caf\x82");
  s.keys("c a f <Byte-82> <Enter>");
  s.keys("C A F <Byte-90> <Enter>");
  std::vector<Tone> twice = THREE_TONES;
  twice.insert(twice.end(), THREE_TONES.begin(), THREE_TONES.end());
  EXPECT_EQ(s.tones(), twice);
  s.type_line("");
  EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
}

// The prompt holds 134 characters and the name that counts is the first
// eight, in bytes on disk or not, a directory and its slash included.
TEST_F(SongFileFaults, AVeryLongNameIsCutToEightCharacters) {
  std::filesystem::create_directory("old");
  std::filesystem::create_directory("album");
  struct Case {
    std::string typed;
    std::string file;
  };
  const Case cases[] = {
      {std::string("abcdefgh") + std::string(140, 'x'), "abcdefgh.sng"},
      {std::string(140, '\x82'), [] {
         std::string f;
         for (int i = 0; i < 8; ++i) f += "\xC3\xA9";
         return f + ".sng";
       }()},
      {"old/tune", "old/tune.sng"},
      {"album/tune", "album/tu.sng"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    {
      Session s(text_profile, [] {
        put_three_notes();
        song_save();
      });
      s.type_line(c.typed);
      ASSERT_TRUE(s.finished());
    }
    EXPECT_EQ(read_bytes(c.file), THREE_NOTES);
    Session s(text_profile, [] { song_load(); });
    s.type_line(c.typed);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(song_count, 3);
  }
}

// Names no typed name can reach, and the longest name a directory holds,
// stay out of the list without disturbing it.
TEST_F(SongFileFaults, TheListKeepsItsPlaceWhateverTheDirectoryHolds) {
  write_bytes(std::string(251, 'a') + ".sng", THREE_NOTES);  // 255 bytes, the longest file name
  write_bytes("a\xE2\x97\x99" "b.sng", THREE_NOTES);          // a line-feed picture in the name
  write_bytes("c\xE2\x99\xAA" "d.sng", THREE_NOTES);          // a carriage-return picture
  write_bytes("e\xE2\x97\x98" "f.sng", THREE_NOTES);          // a backspace picture
  write_bytes("g\xE2\x80\xA2" "h.sng", THREE_NOTES);          // a bell picture
  write_bytes("\xFF\xFE.sng", THREE_NOTES);                   // not UTF-8
  write_bytes("zulu.sng", THREE_NOTES);
  write_bytes("alpha.sng", THREE_NOTES);
  Session s(text_profile, [] { song_catalogue(); });
  EXPECT_EQ(s.row_text(0), "        alpha           zulu");
  EXPECT_EQ(s.row_text(1), "");
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_col(), 32);
}

// A song the user made read-only is not replaced behind its permission: the
// save is refused like any file that cannot be written, and the song in
// memory and the one on disk stay as they were.
TEST_F(SongFileFaults, ASaveOverAReadOnlySongIsRefused) {
  std::string why_not;
  const std::optional<OrdinaryUser> user = OrdinaryUser::find(why_not);
  if (!user) GTEST_SKIP() << why_not;
  user->give(".");
  AsOrdinaryUser as_user(*user);
  write_bytes("tune.sng", THREE_NOTES);
  ASSERT_EQ(::chmod("tune.sng", 0444), 0);
  std::filesystem::create_symlink("tune.sng", "link.sng");
  Session s(text_profile);
  song_pitch[0] = 440;
  song_duration[0] = 25;
  song_count = 1;
  for (const char* name : {"tune", "link"}) {
    SCOPED_TRACE(name);
    s.keys("3");
    s.type_line(name);
    s.type_line("y");  // one entry over three: asked first
    EXPECT_EQ(s.row_text(23), std::string("     Cannot save ") + name + ".sng: Permission denied (press a key)");
    EXPECT_FALSE(s.finished());
    s.keys("x");
    EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
  }
  EXPECT_EQ(song_count, 1);
  EXPECT_EQ(song_pitch[0], 440);
  EXPECT_EQ(read_bytes("tune.sng"), THREE_NOTES);
  EXPECT_EQ(entries(), (std::set<std::string>{"tune.sng", "link.sng"}));
  EXPECT_TRUE(std::filesystem::is_symlink("link.sng"));
  struct stat st {};
  ASSERT_EQ(::stat("tune.sng", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A directory that may be entered but not read: the list says so, and the
// songs in it still play by name.
TEST_F(SongFileFaults, AnUnreadableDirectoryStillLoadsASongByName) {
  std::string why_not;
  const std::optional<OrdinaryUser> user = OrdinaryUser::find(why_not);
  if (!user) GTEST_SKIP() << why_not;
  user->give(".");
  AsOrdinaryUser as_user(*user);
  write_bytes("tune.sng", THREE_NOTES);
  ASSERT_EQ(::chmod(".", 0300), 0);
  Session s(text_profile);
  s.keys("2");
  EXPECT_EQ(s.row_text(1), "Unable to read directory");
  EXPECT_EQ(s.row_text(2), "Error is DOS # 13");  // reading it is not allowed
  EXPECT_EQ(s.row_text(22), "     Enter song:");
  s.type_line("tune");
  EXPECT_EQ(s.tones(), THREE_TONES);
  s.type_line("");
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
  ::chmod(".", 0700);
}

// The directory the program was started in is removed under it: the list
// is empty, a load and a save each say why, and the menu comes back with the
// song still in memory.
TEST_F(SongFileFaults, TheCurrentDirectoryRemovedUnderTheProgram) {
  write_bytes("tune.sng", THREE_NOTES);
  Session s(text_profile);
  put_three_notes();
  std::filesystem::remove_all(dir_);
  s.keys("2");
  EXPECT_EQ(s.row_text(0), "");
  EXPECT_EQ(s.row_text(1), "");  // an empty list, not a failure to read
  EXPECT_EQ(s.text_at(22, 5, 12), "Enter song: ");
  s.type_line("tune");
  EXPECT_EQ(s.row_text(23).substr(5), "No song tune: No such file or directory");
  s.type_line("");
  EXPECT_EQ(song_count, 0);  // a load starts by emptying the song, as always
  put_three_notes();
  s.keys("3");
  s.type_line("tune");
  EXPECT_EQ(s.row_text(23).substr(5), "Cannot save tune.sng: No such file or directory (press a key)");
  s.keys("x");
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
  EXPECT_EQ(song_count, 3);
  EXPECT_TRUE(s.tones().empty());
}

}  // namespace
