// SPDX-License-Identifier: MIT
// Songs kept when the program is ended from outside: when, where, under what
// name, with what bytes and rights, and the list that --recover shows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "songfile/disk.hpp"
#include "songfile/recovery.hpp"
#include "songfile/songfile.hpp"
#include "state/state.hpp"
#include "tests/support/env_set.hpp"
#include "tests/support/song_dir.hpp"

namespace {

// 2026-03-01 12:00:00 in local time.
std::time_t noon_first_of_march() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 1;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(Recovery, EndedFromOutsideByHangUpInterruptTerminateOrQuit) {
  struct Case {
    int code;
    bool outside;
  };
  const Case cases[] = {
      {128 + SIGHUP, true}, {128 + SIGINT, true}, {128 + SIGTERM, true}, {128 + SIGQUIT, true},
      {0, false},           {1, false},           {2, false},            {128 + SIGKILL, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ended_from_outside(c.code), c.outside) << "exit code " << c.code;
}

TEST(Recovery, TheFolderComesFromTheStateHomeOrTheHomeDirectory) {
  struct Case {
    const char* state_home;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/var/tmp/state", "/home/ann", "/var/tmp/state/staverly"},
      {"/var/tmp/state/", "/home/ann", "/var/tmp/state/staverly"},
      {nullptr, "/home/ann", "/home/ann/.local/state/staverly"},
      {"", "/home/ann", "/home/ann/.local/state/staverly"},
      {"relative/state", "/home/ann", "/home/ann/.local/state/staverly"},  // only an absolute path counts
      {nullptr, "/", "/.local/state/staverly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EnvSet state("XDG_STATE_HOME", c.state_home);
    EnvSet home("HOME", c.home);
    EXPECT_EQ(recovery_dir(), c.folder);
  }
}

class RecoveryDisk : public SongDirTest {
 protected:
  void SetUp() override {
    SongDirTest::SetUp();
    state_clear_all();
    folder_ = (dir_ / "state" / "staverly").string();
  }
  // A file in the folder of kept songs, made by hand.
  void make_kept(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(folder_);
    write_bytes(folder_ + "/" + name, bytes);
  }
  std::string folder_;
};

TEST_F(RecoveryDisk, AChangedSongIsKeptOwnerOnlyAsASaveWouldWriteIt) {
  put_three_notes();
  song_changed = 1;
  const mode_t old_mask = ::umask(0);  // the file's rights do not hang on the mask
  const RecoveryOutcome kept = song_recover(folder_, noon_first_of_march());
  ::umask(old_mask);
  ASSERT_TRUE(kept.written) << kept.error;
  EXPECT_EQ(kept.path, folder_ + "/recovered-20260301-120000.sng");
  EXPECT_EQ(read_bytes(kept.path), THREE_NOTES);
  EXPECT_EQ(mode_of(kept.path), 0600u);
  EXPECT_EQ(mode_of(folder_), 0700u);  // made with its missing parents
  EXPECT_EQ(entries(folder_), (std::set<std::string>{"recovered-20260301-120000.sng"}));  // no temporary left
  EXPECT_EQ(recovery_message(kept), "the unsaved song was kept in " + kept.path);

  // It loads like any song.
  state_clear_all();
  std::vector<uint8_t> bytes;
  ASSERT_EQ(read_file_any_case(kept.path, song_file_bytes_max(), bytes), 0);
  EXPECT_EQ(song_from_file(bytes), 3);
  EXPECT_EQ(song_pitch[1], REST_PITCH);
}

TEST_F(RecoveryDisk, NothingIsKeptWithoutChangesOrWithoutNotes) {
  put_three_notes();
  song_changed = 0;
  RecoveryOutcome kept = song_recover(folder_, noon_first_of_march());
  EXPECT_FALSE(kept.written);
  EXPECT_EQ(recovery_message(kept), "");
  state_clear_all();  // no notes at all, none ahead of the count either
  song_changed = 1;
  kept = song_recover(folder_, noon_first_of_march());
  EXPECT_FALSE(kept.written);
  EXPECT_EQ(recovery_message(kept), "");
  EXPECT_FALSE(std::filesystem::exists(folder_));
}

// The count stepped back by Left leaves the entries after it written: the
// stave shows them and Ctrl+S saves them, so an ending keeps them too.
TEST_F(RecoveryDisk, TheEntriesAheadOfTheCountAreKeptAsCtrlSWouldSaveThem) {
  for (const int16_t count : {3, 1, 0}) {
    SCOPED_TRACE(count);
    put_three_notes();
    song_count = count;
    song_changed = 1;
    const RecoveryOutcome kept = song_recover(folder_, noon_first_of_march());
    ASSERT_TRUE(kept.written) << kept.error;
    EXPECT_EQ(read_bytes(kept.path), THREE_NOTES);
    EXPECT_EQ(read_bytes(kept.path), song_written_bytes());
    std::filesystem::remove_all(folder_);
  }
}

TEST_F(RecoveryDisk, TheSameSecondNeverOverwritesAnEarlierSong) {
  put_three_notes();
  song_changed = 1;
  const std::vector<uint8_t> earlier = {1, 2, 3, 4};
  make_kept("recovered-20260301-120000.sng", earlier);
  const RecoveryOutcome second = song_recover(folder_, noon_first_of_march());
  ASSERT_TRUE(second.written);
  EXPECT_EQ(second.path, folder_ + "/recovered-20260301-120000-2.sng");
  const RecoveryOutcome third = song_recover(folder_, noon_first_of_march());
  EXPECT_EQ(third.path, folder_ + "/recovered-20260301-120000-3.sng");
  EXPECT_EQ(read_bytes(folder_ + "/recovered-20260301-120000.sng"), earlier);
  EXPECT_EQ(read_bytes(third.path), THREE_NOTES);
}

TEST_F(RecoveryDisk, AFolderThatCannotBeMadeIsToldWithItsReason) {
  put_three_notes();
  song_changed = 1;
  write_bytes("state", {0});  // a file where the folder should be
  const RecoveryOutcome kept = song_recover(folder_, noon_first_of_march());
  EXPECT_FALSE(kept.written);
  EXPECT_EQ(kept.error, ENOTDIR);
  EXPECT_EQ(recovery_message(kept), "the unsaved song could not be kept in " + folder_ + ": Not a directory");
  const RecoveryOutcome nowhere = song_recover("", noon_first_of_march());
  EXPECT_EQ(recovery_message(nowhere), "the unsaved song could not be kept: no home directory to keep it in");
}

// A user other than the one running the tests, to own a folder or a link.
constexpr uid_t SOMEONE_ELSE = 65534;

// A folder of kept songs that another user owns: made and given away where
// the tests may (as root), else one the system owns.
std::string folder_of_someone_else(const std::string& path) {
  if (::geteuid() != 0) return "/";
  std::filesystem::create_directories(path);
  EXPECT_EQ(::chown(path.c_str(), SOMEONE_ELSE, SOMEONE_ELSE), 0);
  return path;
}

// Only a folder of the user's own that no one else may write in receives a
// song or is listed: in any other, another user could read the song, or plant
// a link or a forged song that --recover would list.
TEST_F(RecoveryDisk, AFolderAnotherUserOwnsOrMayWriteInIsRefused) {
  put_three_notes();
  song_changed = 1;
  struct Case {
    const char* name;
    mode_t mode;  // given to the user's own folder; 0: a folder of someone else
    int error;
    const char* reason;
  };
  const Case cases[] = {
      {"others may write", 0777, FOLDER_OTHERS_MAY_WRITE, "others may write in it (chmod go-w makes it yours alone)"},
      {"others may write, sticky", 01777, FOLDER_OTHERS_MAY_WRITE,
       "others may write in it (chmod go-w makes it yours alone)"},
      {"the group may write", 0770, FOLDER_OTHERS_MAY_WRITE, "others may write in it (chmod go-w makes it yours alone)"},
      {"another user's", 0, FOLDER_NOT_OWN, "it belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = folder_;
    if (c.mode == 0) {
      folder = folder_of_someone_else(folder_);
    } else {
      std::filesystem::create_directories(folder);
      ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    }
    make_kept("recovered-20250101-090000.sng", THREE_NOTES);
    EXPECT_EQ(recovery_folder_check(folder), c.error);
    const RecoveryOutcome kept = song_recover(folder, noon_first_of_march());
    EXPECT_FALSE(kept.written);
    EXPECT_EQ(kept.error, c.error);
    EXPECT_EQ(recovery_message(kept), "the unsaved song could not be kept in " + folder + ": " + c.reason);
    EXPECT_TRUE(recovered_songs(folder).empty());
    if (folder == folder_) {
      EXPECT_EQ(entries(folder), (std::set<std::string>{"recovered-20250101-090000.sng"}));
    }
    std::filesystem::remove_all(dir_ / "state");
  }
}

TEST_F(RecoveryDisk, ALinkToTheUsersOwnFolderIsFollowedOnlyIfTheUserMadeIt) {
  put_three_notes();
  song_changed = 1;
  const std::string own = (dir_ / "own").string();
  ASSERT_TRUE(std::filesystem::create_directory(own));
  std::filesystem::create_directories(dir_ / "state");
  std::filesystem::create_directory_symlink(own, folder_);
  EXPECT_EQ(recovery_folder_check(folder_), 0);
  const RecoveryOutcome kept = song_recover(folder_, noon_first_of_march());
  EXPECT_TRUE(kept.written);
  EXPECT_EQ(entries(own), (std::set<std::string>{"recovered-20260301-120000.sng"}));
  EXPECT_EQ(recovered_songs(folder_).size(), 1u);
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  // The same link, planted by another user.
  ASSERT_EQ(::lchown(folder_.c_str(), SOMEONE_ELSE, SOMEONE_ELSE), 0);
  EXPECT_EQ(recovery_folder_check(folder_), FOLDER_NOT_OWN);
  EXPECT_FALSE(song_recover(folder_, noon_first_of_march()).written);
  EXPECT_TRUE(recovered_songs(folder_).empty());
  EXPECT_EQ(entries(own).size(), 1u);
}

TEST_F(RecoveryDisk, KeptSongsAreListedNewestFirst) {
  for (const char* name : {"recovered-20250101-090000.sng", "recovered-20260301-120000-10.sng",
                           "recovered-20260301-120000.sng", "recovered-20260301-120000-2.sng",
                           "recovered-20260301-115959.sng", "recovered-2026-03-01.sng", "recovered-20260301-120000.txt",
                           "tune.sng"}) {
    make_kept(name, THREE_NOTES);
  }
  std::filesystem::create_directory(folder_ + "/recovered-20270101-000000.sng");  // not a file
  std::vector<std::string> wanted;
  for (const char* name : {"recovered-20260301-120000-10.sng", "recovered-20260301-120000-2.sng",
                           "recovered-20260301-120000.sng", "recovered-20260301-115959.sng",
                           "recovered-20250101-090000.sng"}) {
    wanted.push_back(folder_ + "/" + name);
  }
  EXPECT_EQ(recovered_songs(folder_), wanted);
  EXPECT_TRUE(recovered_songs(folder_ + "/missing").empty());
  EXPECT_TRUE(recovered_songs("").empty());
}

}  // namespace
