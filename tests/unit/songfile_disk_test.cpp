#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "songfile/disk.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
using Names = std::set<std::string>;

const Bytes OLD_SONG = {0x06, 0x01, 0x3C, 0x00};
const Bytes NEW_SONG = {0x26, 0x01, 0x1E, 0x00, 0x30, 0x75, 0x60, 0x00, 0x06, 0x01, 0x3C, 0x00};

class SongDisk : public SongDirTest {};

TEST_F(SongDisk, WritesANewFileAndReplacesAnOldOne) {
  ASSERT_EQ(write_file_replacing("tune.sng", OLD_SONG), 0);
  EXPECT_EQ(read_bytes("tune.sng"), OLD_SONG);
  ASSERT_EQ(write_file_replacing("tune.sng", NEW_SONG), 0);
  EXPECT_EQ(read_bytes("tune.sng"), NEW_SONG);
  ASSERT_EQ(write_file_replacing("empty.sng", Bytes{}), 0);
  EXPECT_TRUE(std::filesystem::exists("empty.sng"));
  EXPECT_EQ(std::filesystem::file_size("empty.sng"), 0u);
  EXPECT_EQ(entries(), (Names{"tune.sng", "empty.sng"}));  // no temporary file left
}

TEST_F(SongDisk, WritesIntoTheDirectoryTheNameGives) {
  std::filesystem::create_directory("album");
  ASSERT_EQ(write_file_replacing("album/tune.sng", NEW_SONG), 0);
  EXPECT_EQ(read_bytes("album/tune.sng"), NEW_SONG);
  EXPECT_EQ(entries("album"), Names{"tune.sng"});
}

TEST_F(SongDisk, AFailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  // The target directory does not exist: the temporary cannot be created.
  EXPECT_EQ(write_file_replacing("missing/tune.sng", NEW_SONG), ENOENT);

  // A directory stands where the song would go: everything is written, and
  // the last step, the rename, fails.
  std::filesystem::create_directory("busy.sng");
  EXPECT_EQ(write_file_replacing("busy.sng", NEW_SONG), EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory("busy.sng"));
  EXPECT_EQ(entries(), Names{"busy.sng"});
}

// The disk fills up part of the way through: the file size limit makes the
// write fail as a full disk would, and it holds for root too.
TEST_F(SongDisk, AWriteThatFailsHalfWayKeepsTheOldFile) {
  write_bytes("tune.sng", OLD_SONG);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 6;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int error = write_file_replacing("tune.sng", NEW_SONG);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(read_bytes("tune.sng"), OLD_SONG);
  EXPECT_EQ(entries(), Names{"tune.sng"});
}

TEST_F(SongDisk, ReadsAFileWhoseNameDiffersOnlyInLetterCase) {
  write_bytes("TUNE.SNG", NEW_SONG);
  write_bytes("Caf\xC3\x89.sng", OLD_SONG);  // capital E acute on disk
  std::filesystem::create_directory("march.sng");
  write_bytes("MARCH.SNG", OLD_SONG);
  struct Case {
    const char* path;
    int error;
    Bytes bytes;
  };
  const Case cases[] = {
      {"TUNE.SNG", 0, NEW_SONG},
      {"tune.sng", 0, NEW_SONG},
      {"Tune.Sng", 0, NEW_SONG},
      {"caf\xC3\xA9.sng", 0, OLD_SONG},
      {"./tune.sng", 0, NEW_SONG},
      {"march.sng", EISDIR, {}},  // the exact name is a directory
      {"song.sng", ENOENT, {}},
      {"nodir/tune.sng", ENOENT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Bytes bytes;
    EXPECT_EQ(read_file_any_case(c.path, 100, bytes), c.error);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST_F(SongDisk, ReadsNoMoreThanItIsAskedFor) {
  write_bytes("long.sng", NEW_SONG);
  Bytes bytes;
  ASSERT_EQ(read_file_any_case("long.sng", 8, bytes), 0);
  EXPECT_EQ(bytes, Bytes(NEW_SONG.begin(), NEW_SONG.begin() + 8));
}

TEST_F(SongDisk, ListsSongFilesInOrderAndNothingElse) {
  for (const char* name : {"zeta.sng", "TUNE.SNG", "march.sng", "Alpha.Sng", "caf\xC3\xA9.sng", "NOTES.TXT",
                           "1tune.sng", "-x.sng", "abcdefghi.sng", "tune.sng.bak"}) {
    write_bytes(name, OLD_SONG);
  }
  std::filesystem::create_directory("folder.sng");
  std::filesystem::create_symlink("march.sng", "link.sng");    // a link to a song is a song
  std::filesystem::create_symlink("nowhere.sng", "gone.sng");  // a dangling link is not
  std::vector<std::string> names;
  ASSERT_EQ(list_song_names(".", names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "caf\x82", "link", "march", "TUNE", "zeta"}));
}

TEST_F(SongDisk, AnUnreadableDirectoryGivesItsErrorNumber) {
  write_bytes("plain", OLD_SONG);
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(list_song_names("plain", names), ENOTDIR);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(list_song_names("missing", names), ENOENT);
}

}  // namespace

namespace {

int write_new_song(int fd) { return ::write(fd, NEW_SONG.data(), NEW_SONG.size()) == static_cast<ssize_t>(NEW_SONG.size()) ? 0 : errno; }

// Import writes its song this way unless told to replace: a file already
// there, however it got there, is left as it was.
TEST_F(SongDisk, WritingThatKeepsAnExistingFileFailsOnItAndLeavesNoTemporary) {
  ASSERT_EQ(write_file_replacing("tune.sng", OLD_SONG), 0);
  EXPECT_EQ(write_file_through("tune.sng", ExistingFile::KEEP, write_new_song), EEXIST);
  EXPECT_EQ(read_bytes("tune.sng"), OLD_SONG);
  ASSERT_EQ(write_file_through("fresh.sng", ExistingFile::KEEP, write_new_song), 0);
  EXPECT_EQ(read_bytes("fresh.sng"), NEW_SONG);
  ASSERT_EQ(write_file_through("tune.sng", ExistingFile::REPLACE, write_new_song), 0);
  EXPECT_EQ(read_bytes("tune.sng"), NEW_SONG);
  // The writer's own failure is the result, and nothing is put in place.
  EXPECT_EQ(write_file_through("failed.sng", ExistingFile::KEEP, [](int) { return ENOSPC; }), ENOSPC);
  EXPECT_EQ(entries(), (Names{"tune.sng", "fresh.sng"}));
}

}  // namespace
