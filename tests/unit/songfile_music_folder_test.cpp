// SPDX-License-Identifier: MIT
// The songs folder of the desktop's launcher: where it is, from the
// environment and the desktop's user-dirs.dirs, and that entering it makes
// it and works there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "songfile/music_folder.hpp"
#include "tests/support/env_set.hpp"

namespace {

class MusicFolder : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX of the writable pattern and makes the folder that serves as home;
  // the working folder is saved because entering the songs folder changes it.
  void SetUp() override {
    char pattern[] = "/tmp/staverly-music-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    home_ = pattern;
    ASSERT_NE(::getcwd(cwd_, sizeof cwd_), nullptr);
  }
  void TearDown() override {
    // Returning first matters: a test that enters the songs folder leaves the process inside
    // home_, the folder removed next.
    ASSERT_EQ(::chdir(cwd_), 0);
    std::filesystem::remove_all(home_);
  }
  // Writes a user-dirs.dirs under home_/.config, with a comment line ahead of the one line given.
  void user_dirs(const std::string& line) {
    std::filesystem::create_directories(home_ + "/.config");
    std::ofstream(home_ + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << line << "\n";
  }
  std::string home_;
  char cwd_[4096] = "";
};

TEST_F(MusicFolder, FromTheEnvironmentTheDesktopsFoldersOrTheHomeFolder) {
  struct Case {
    const char* name;
    const char* music_variable;    // XDG_MUSIC_DIR, or null
    const char* user_dirs_line;    // the line in user-dirs.dirs, or null
    std::string expected;          // ~ stands for the home folder
  };
  // XDG_MUSIC_DIR in the environment wins over the file only when it is absolute; $HOME in the
  // file stands for the home folder, a trailing slash adds no empty part, and with neither source
  // the folder is Music under home.
  const Case cases[] = {
      {"nothing said", nullptr, nullptr, "~/Music/Staverly"},
      {"the desktop's folder under home", nullptr, "XDG_MUSIC_DIR=\"$HOME/Musik\"", "~/Musik/Staverly"},
      {"the desktop's folder elsewhere", nullptr, "XDG_MUSIC_DIR=\"/srv/music\"", "/srv/music/Staverly"},
      {"the desktop's music is home itself", nullptr, "XDG_MUSIC_DIR=\"$HOME/\"", "~/Staverly"},
      {"a line for another folder", nullptr, "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", "~/Music/Staverly"},
      {"the environment first", "/data/tunes/", "XDG_MUSIC_DIR=\"$HOME/Musik\"", "/data/tunes/Staverly"},
      {"a relative variable is passed over", "tunes", nullptr, "~/Music/Staverly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared each round, so one case's file does not reach the next.
    std::filesystem::remove_all(home_ + "/.config");
    if (c.user_dirs_line != nullptr) user_dirs(c.user_dirs_line);
    const EnvSet home("HOME", home_.c_str());
    const EnvSet config("XDG_CONFIG_HOME", nullptr);
    const EnvSet music("XDG_MUSIC_DIR", c.music_variable);
    // A leading ~ is swapped for the temporary home, so ~/Music/Staverly becomes home_ +
    // /Music/Staverly.
    const std::string expected = c.expected[0] == '~' ? home_ + c.expected.substr(1) : c.expected;
    EXPECT_EQ(music_songs_dir(), expected);
  }
}

TEST_F(MusicFolder, TheConfigFolderFollowsXdgConfigHome) {
  std::filesystem::create_directories(home_ + "/cfg");
  // No comment line here; the file is read from XDG_CONFIG_HOME rather than from home_/.config.
  std::ofstream(home_ + "/cfg/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Songs\"\n";
  const EnvSet home("HOME", home_.c_str());
  const EnvSet config("XDG_CONFIG_HOME", (home_ + "/cfg").c_str());
  const EnvSet music("XDG_MUSIC_DIR", nullptr);
  EXPECT_EQ(music_songs_dir(), home_ + "/Songs/Staverly");
}

TEST_F(MusicFolder, EnteringMakesEveryMissingFolderAndWorksThere) {
  const EnvSet home("HOME", home_.c_str());
  const EnvSet config("XDG_CONFIG_HOME", nullptr);
  const EnvSet music("XDG_MUSIC_DIR", nullptr);
  // Both Music and Staverly are missing at this point, so entering has to make each of them.
  const MusicFolderOutcome outcome = enter_music_songs_dir();
  EXPECT_EQ(outcome.error, 0);
  EXPECT_EQ(outcome.path, home_ + "/Music/Staverly");
  EXPECT_TRUE(std::filesystem::is_directory(outcome.path));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(outcome.path));
  // A second start finds it there.
  ASSERT_EQ(::chdir(cwd_), 0);
  EXPECT_EQ(enter_music_songs_dir().error, 0);
}

TEST_F(MusicFolder, AFolderThatCannotBeMadeIsSaidAndTheCurrentFolderStays) {
  // A plain file named Music blocks making Staverly beneath it, so the error is ENOTDIR.
  std::ofstream(home_ + "/Music") << "a file where the folder would be";
  const EnvSet home("HOME", home_.c_str());
  const EnvSet config("XDG_CONFIG_HOME", nullptr);
  const EnvSet music("XDG_MUSIC_DIR", nullptr);
  const MusicFolderOutcome outcome = enter_music_songs_dir();
  EXPECT_EQ(outcome.error, ENOTDIR);
  EXPECT_EQ(outcome.path, home_ + "/Music/Staverly");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(cwd_));
}

}  // namespace
