// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <new>
#include <string>
#include <vector>

#include "files/safe_write.hpp"
#include "songfile/disk.hpp"
#include "tests/support/allocation_peak.hpp"
#include "tests/support/ordinary_user.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
using Names = std::set<std::string>;

const Bytes OLD_SONG = {0x06, 0x01, 0x3C, 0x00};
const Bytes NEW_SONG = {0x26, 0x01, 0x1E, 0x00, 0x30, 0x75, 0x60, 0x00, 0x06, 0x01, 0x3C, 0x00};

class SongDisk : public SongDirTest {};

namespace fs = std::filesystem;

void put(const std::string& path, const Bytes& bytes, mode_t mode) {
  SongDirTest::write_bytes(path, bytes);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// name becomes a symbolic link to target.
void make_link(const std::string& target, const std::string& name) { fs::create_symlink(target, name); }

mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

gid_t group_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_gid;
}

// What a save may change in a directory tree: every name, and the text of
// every symbolic link.
struct Tree {
  std::set<std::string> names;
  std::map<std::string, std::string> links;
  bool operator==(const Tree&) const = default;
  friend void PrintTo(const Tree& tree, std::ostream* out) {
    for (const std::string& name : tree.names) *out << name << (tree.links.contains(name) ? " -> " + tree.links.at(name) : "") << "; ";
  }
};

Tree tree_of(const std::string& dir) {
  Tree tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    tree.names.insert(name);
    if (e.is_symlink()) tree.links[name] = fs::read_symlink(e.path()).string();
  }
  return tree;
}

// A process number that no process has any more.
pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A save over what stands under the song's name, by the user who laid it out.
struct SaveCase {
  const char* what;
  std::function<void()> lay_out;
  const char* saved;  // the name given to the save
  int error;
  const char* song;   // where the song then is (nothing when the save is refused and nothing may change)
  Bytes bytes;        // what it holds: the old song or the new one
  mode_t mode;        // its permission bits
  mode_t umask = 022;
};

// Each case in a fresh directory of its own, made by the user who saves.
void run_save_cases(const std::vector<SaveCase>& cases) {
  int n = 0;
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = "case-" + std::to_string(n++);
    fs::create_directory(dir);
    fs::current_path(dir);
    const mode_t old_umask = ::umask(c.umask);
    c.lay_out();
    const Tree before = tree_of(".");
    EXPECT_EQ(write_file_replacing(c.saved, NEW_SONG).error, c.error);
    const Tree after = tree_of(".");
    EXPECT_EQ(after.links, before.links);  // every link stays as it was
    for (const std::string& name : after.names) EXPECT_FALSE(name.ends_with(".tmp")) << name;
    if (c.song != nullptr) {
      EXPECT_EQ(SongDirTest::read_bytes(c.song), c.bytes);
      EXPECT_EQ(mode_of(c.song), c.mode);
    } else {
      EXPECT_EQ(after, before);
    }
    ::umask(old_umask);
    fs::current_path("..");
  }
}

TEST_F(SongDisk, AnOrdinaryUserSavesOverWhatStandsUnderTheName) {
  std::string why_not;
  const std::optional<OrdinaryUser> user = OrdinaryUser::find(why_not);
  if (!user) GTEST_SKIP() << why_not;
  user->give(".");
  const std::vector<SaveCase> cases = {
      {"a new song", [] {}, "tune.sng", 0, "tune.sng", NEW_SONG, 0644},
      {"a new song, another umask", [] {}, "tune.sng", 0, "tune.sng", NEW_SONG, 0600, 077},
      {"an old song keeps its mode", [] { put("tune.sng", OLD_SONG, 0664); }, "tune.sng", 0, "tune.sng", NEW_SONG,
       0664, 077},
      {"a private song stays private", [] { put("tune.sng", OLD_SONG, 0600); }, "tune.sng", 0, "tune.sng", NEW_SONG,
       0600},
      {"a read-only song is refused", [] { put("tune.sng", OLD_SONG, 0444); }, "tune.sng", EACCES, "tune.sng",
       OLD_SONG, 0444},
      {"a private read-only song is refused", [] { put("tune.sng", OLD_SONG, 0400); }, "tune.sng", EACCES,
       "tune.sng", OLD_SONG, 0400},
      {"through a link",
       [] {
         fs::create_directory("album");
         put("album/tune.sng", OLD_SONG, 0640);
         make_link("album/tune.sng", "tune.sng");
       },
       "tune.sng", 0, "album/tune.sng", NEW_SONG, 0640},
      {"through a chain of links",
       [] {
         fs::create_directory("album");
         put("album/c.sng", OLD_SONG, 0600);
         make_link("album/c.sng", "b.sng");
         make_link("b.sng", "a.sng");
       },
       "a.sng", 0, "album/c.sng", NEW_SONG, 0600},
      {"through a link in a folder to the folder above",
       [] {
         fs::create_directory("album");
         put("tune.sng", OLD_SONG, 0644);
         make_link("../tune.sng", "album/up.sng");
       },
       "album/up.sng", 0, "tune.sng", NEW_SONG, 0644},
      {"through a link by its full path",
       [] {
         fs::create_directory("album");
         put("album/tune.sng", OLD_SONG, 0644);
         make_link((fs::current_path() / "album/tune.sng").string(), "tune.sng");
       },
       "tune.sng", 0, "album/tune.sng", NEW_SONG, 0644},
      {"a link to no file yet makes the file",
       [] {
         fs::create_directory("album");
         make_link("album/fresh.sng", "tune.sng");
       },
       "tune.sng", 0, "album/fresh.sng", NEW_SONG, 0644},
      {"a link to a read-only song is refused",
       [] {
         put("old.sng", OLD_SONG, 0444);
         make_link("old.sng", "tune.sng");
       },
       "tune.sng", EACCES, "old.sng", OLD_SONG, 0444},
      {"a loop of links", [] { make_link("tune.sng", "tune.sng"); }, "tune.sng", ELOOP, nullptr, {}, 0},
      {"a link to a folder",
       [] {
         fs::create_directory("album");
         make_link("album", "tune.sng");
       },
       "tune.sng", EISDIR, nullptr, {}, 0},
      {"a pipe", [] { ASSERT_EQ(::mkfifo("tune.sng", 0644), 0); }, "tune.sng", NOT_REGULAR_FILE, nullptr, {}, 0},
      {"a link to a device", [] { make_link("/dev/null", "tune.sng"); }, "tune.sng", NOT_REGULAR_FILE, nullptr, {}, 0},
  };
  AsOrdinaryUser as_user(*user);
  run_save_cases(cases);
}

// The superuser may write any file, so it may replace any song; the song
// keeps its mode and group all the same.
TEST_F(SongDisk, TheSuperuserReplacesAnySongKeepingItsModeAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser";
  constexpr gid_t OTHER_GROUP = 4242;
  const std::vector<SaveCase> cases = {
      {"a read-only song", [] { put("tune.sng", OLD_SONG, 0444); }, "tune.sng", 0, "tune.sng", NEW_SONG, 0444},
      {"a song nobody may read or write", [] { put("tune.sng", OLD_SONG, 0); }, "tune.sng", 0, "tune.sng", NEW_SONG,
       0},
      {"a song of another group",
       [] {
         put("tune.sng", OLD_SONG, 0640);
         ASSERT_EQ(::chown("tune.sng", static_cast<uid_t>(-1), OTHER_GROUP), 0);
       },
       "tune.sng", 0, "tune.sng", NEW_SONG, 0640},
  };
  run_save_cases(cases);
  EXPECT_EQ(group_of("case-2/tune.sng"), OTHER_GROUP);
}

// An ordinary user's song in a group the user is not in: the new file cannot
// have that group, and what the group might do goes to nobody else instead.
TEST_F(SongDisk, AGroupTheUserIsNotInPassesNothingOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to give a song a group its owner is not in";
  std::string why_not;
  const std::optional<OrdinaryUser> user = OrdinaryUser::find(why_not);
  if (!user) GTEST_SKIP() << why_not;
  put("tune.sng", OLD_SONG, 0664);
  ASSERT_EQ(::chown("tune.sng", user->uid, 0), 0);
  user->give(".");
  {
    AsOrdinaryUser as_user(*user);
    EXPECT_EQ(write_file_replacing("tune.sng", NEW_SONG).error, 0);
  }
  EXPECT_EQ(read_bytes("tune.sng"), NEW_SONG);
  EXPECT_EQ(group_of("tune.sng"), user->gid);
  EXPECT_EQ(mode_of("tune.sng"), 0604u);
}

// Hidden temporary files of saves killed before their rename: the next save
// of the song in their directory removes those whose process has ended.
TEST_F(SongDisk, ASaveRemovesTheLeftoversOfItsSongWhoseProcessHasEnded) {
  const std::string ended = std::to_string(ended_process());
  const std::string running = std::to_string(::getppid());
  fs::create_directory("album");
  struct Leftover {
    std::string name;
    bool stays;
  };
  const Leftover leftovers[] = {
      {".tune.sng." + ended + "-0.tmp", false},
      {".tune.sng." + ended + "-17.tmp", false},
      {".tune.sng." + running + "-0.tmp", true},     // a save still under way
      {".other.sng." + ended + "-0.tmp", true},      // another song's
      {".tune.sng." + ended + ".tmp", true},         // not a name a save gives
      {".tune.sng." + ended + "-0.tmp~", true},
      {"album/.tune.sng." + ended + "-0.tmp", true},  // another directory's
  };
  for (const Leftover& l : leftovers) write_bytes(l.name, OLD_SONG);
  ASSERT_EQ(write_file_replacing("tune.sng", NEW_SONG).error, 0);
  for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(l.name), l.stays) << l.name;

  // Through a link, the leftovers beside the song it points to go.
  make_link("album/tune.sng", "link.sng");
  ASSERT_EQ(write_file_replacing("link.sng", NEW_SONG).error, 0);
  EXPECT_FALSE(fs::exists("album/.tune.sng." + ended + "-0.tmp"));
  EXPECT_EQ(entries("album"), Names{"tune.sng"});
}

TEST_F(SongDisk, WritesANewFileAndReplacesAnOldOne) {
  ASSERT_EQ(write_file_replacing("tune.sng", OLD_SONG).error, 0);
  EXPECT_EQ(read_bytes("tune.sng"), OLD_SONG);
  ASSERT_EQ(write_file_replacing("tune.sng", NEW_SONG).error, 0);
  EXPECT_EQ(read_bytes("tune.sng"), NEW_SONG);
  ASSERT_EQ(write_file_replacing("empty.sng", Bytes{}).error, 0);
  EXPECT_TRUE(std::filesystem::exists("empty.sng"));
  EXPECT_EQ(std::filesystem::file_size("empty.sng"), 0u);
  EXPECT_EQ(entries(), (Names{"tune.sng", "empty.sng"}));  // no temporary file left
}

TEST_F(SongDisk, WritesIntoTheDirectoryTheNameGives) {
  std::filesystem::create_directory("album");
  ASSERT_EQ(write_file_replacing("album/tune.sng", NEW_SONG).error, 0);
  EXPECT_EQ(read_bytes("album/tune.sng"), NEW_SONG);
  EXPECT_EQ(entries("album"), Names{"tune.sng"});
}

TEST_F(SongDisk, AFailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  // The target directory does not exist: the temporary cannot be created.
  EXPECT_EQ(write_file_replacing("missing/tune.sng", NEW_SONG).error, ENOENT);

  // A directory stands where the song would go: everything is written, and
  // the last step, the rename, fails.
  std::filesystem::create_directory("busy.sng");
  EXPECT_EQ(write_file_replacing("busy.sng", NEW_SONG).error, EISDIR);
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
  const int error = write_file_replacing("tune.sng", NEW_SONG).error;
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

// A name that is not a plain song is refused before anything opens it:
// opening a device can act on it, and opening a pipe wakes its writer. The
// system reports every opening of a watched file, so the test sees one.
TEST_F(SongDisk, ALoadOpensNothingButARegularFile) {
  ASSERT_EQ(::mkfifo("pipe.sng", 0644), 0);
  make_link("pipe.sng", "to-pipe.sng");
  fs::create_directory("folder.sng");
  write_bytes("tune.sng", NEW_SONG);
  make_link("tune.sng", "to-tune.sng");
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  for (const char* watched : {"pipe.sng", "folder.sng"}) ASSERT_GE(::inotify_add_watch(watch, watched, IN_OPEN), 0);
  auto opened = [watch] {
    alignas(inotify_event) char events[4096];
    return ::read(watch, events, sizeof events) > 0;
  };
  struct Case {
    const char* path;
    int error;
  };
  for (const Case& c : {Case{"pipe.sng", NOT_REGULAR_FILE}, Case{"to-pipe.sng", NOT_REGULAR_FILE},
                        Case{"PIPE.SNG", ENOENT}, Case{"folder.sng", EISDIR}}) {
    SCOPED_TRACE(c.path);
    Bytes bytes;
    EXPECT_EQ(read_file_any_case(c.path, 100, bytes), c.error);
    EXPECT_FALSE(opened());
  }
  Bytes bytes;
  EXPECT_EQ(read_file_any_case("to-tune.sng", 100, bytes), 0);  // a link to a song loads the song
  EXPECT_EQ(bytes, NEW_SONG);

  // What the watch would have seen.
  const int fd = ::open("pipe.sng", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(opened());
  ::close(watch);
}

TEST_F(SongDisk, ReadsNoMoreThanItIsAskedFor) {
  write_bytes("long.sng", NEW_SONG);
  Bytes bytes;
  ASSERT_EQ(read_file_any_case("long.sng", 8, bytes), 0);
  EXPECT_EQ(bytes, Bytes(NEW_SONG.begin(), NEW_SONG.begin() + 8));
}

// A read may be asked for far more than a file holds (an import takes up to
// 64 MB): the memory is what the file holds, also where it grows while read.
TEST_F(SongDisk, AReadTakesMemoryForWhatTheFileHoldsNotForWhatItMayRead) {
  constexpr size_t MAX = 64u << 20;
  write_bytes("empty.sng", {});
  write_bytes("tune.sng", NEW_SONG);
  for (const auto& [name, bytes] : {std::pair{"empty.sng", Bytes{}}, std::pair{"tune.sng", NEW_SONG}}) {
    SCOPED_TRACE(name);
    Bytes read;
    size_t peak = 0;
    {
      AllocationPeak measure;
      ASSERT_EQ(read_file_any_case(name, MAX, read), 0);
      peak = measure.bytes();
    }
    EXPECT_EQ(read, bytes);
    EXPECT_LT(peak, 4096u);
  }
  // A file that grows between its size being looked at and its end: all of
  // it is read.
  const int fd = ::open("growing.sng", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const Bytes chunk(100000, 0x42);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
  ::close(fd);
  Bytes read;
  ASSERT_EQ(read_file_any_case("growing.sng", MAX, read), 0);
  EXPECT_EQ(read.size(), 300000u);
  FileId id;
  ASSERT_EQ(read_file_any_case("GROWING.SNG", 10, read, &id), 0);
  EXPECT_EQ(read.size(), 10u);
  EXPECT_TRUE(id.is("growing.sng"));
  make_link("growing.sng", "other-name.sng");
  EXPECT_TRUE(id.is("other-name.sng"));
  EXPECT_FALSE(id.is("tune.sng"));
  EXPECT_FALSE(id.is("missing.sng"));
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
  EXPECT_EQ(names, (std::vector<std::string>{"abcdefghi", "Alpha", "caf\x82", "link", "march", "TUNE", "zeta"}));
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

WriteOutcome write_new_song(int fd) {
  return ::write(fd, NEW_SONG.data(), NEW_SONG.size()) == static_cast<ssize_t>(NEW_SONG.size()) ? WriteOutcome{} : WriteOutcome::failed(errno);
}

// Import writes its song this way unless told to replace: a file already
// there, however it got there, is left as it was.
TEST_F(SongDisk, WritingThatKeepsAnExistingFileFailsOnItAndLeavesNoTemporary) {
  ASSERT_EQ(write_file_replacing("tune.sng", OLD_SONG).error, 0);
  EXPECT_EQ(write_file_through("tune.sng", ExistingFile::KEEP, write_new_song).error, EEXIST);
  EXPECT_EQ(read_bytes("tune.sng"), OLD_SONG);
  ASSERT_EQ(write_file_through("fresh.sng", ExistingFile::KEEP, write_new_song).error, 0);
  EXPECT_EQ(read_bytes("fresh.sng"), NEW_SONG);
  ASSERT_EQ(write_file_through("tune.sng", ExistingFile::REPLACE, write_new_song).error, 0);
  EXPECT_EQ(read_bytes("tune.sng"), NEW_SONG);
  // The writer's own failure is the result, and nothing is put in place:
  // a system error by its number and words, any other in the writer's words.
  const WriteOutcome full = write_file_through("failed.sng", ExistingFile::KEEP, [](int) { return WriteOutcome::failed(ENOSPC); });
  EXPECT_EQ(full.error, ENOSPC);
  EXPECT_EQ(full.message, std::strerror(ENOSPC));
  const WriteOutcome refused =
      write_file_through("refused.sng", ExistingFile::REPLACE, [](int) { return WriteOutcome::because("no samples to write"); });
  EXPECT_FALSE(refused.written());
  EXPECT_EQ(refused.error, 0);
  EXPECT_EQ(refused.message, "no samples to write");
  // A writer that runs out of memory fails as any other, in plain words.
  const WriteOutcome no_memory = write_file_through("tune.sng", ExistingFile::REPLACE, [](int fd) -> WriteOutcome {
    EXPECT_EQ(::write(fd, OLD_SONG.data(), OLD_SONG.size()), static_cast<ssize_t>(OLD_SONG.size()));
    throw std::bad_alloc();
  });
  EXPECT_EQ(no_memory.message, "not enough memory");
  EXPECT_EQ(read_bytes("tune.sng"), NEW_SONG);
  EXPECT_EQ(entries(), (Names{"tune.sng", "fresh.sng"}));
}

// A program ended by a signal in the middle of a write removes the write's
// temporary file from its signal handler: remove_unfinished_file knows it
// while the write is under way, and nothing once it is done.
TEST_F(SongDisk, TheTemporaryFileOfAWriteUnderWayCanBeRemovedFromOutside) {
  Names during;
  EXPECT_EQ(write_file_through("tune.sng", ExistingFile::REPLACE, [&during](int fd) {
              const WriteOutcome written = write_new_song(fd);
              during = entries();
              remove_unfinished_file();
              return written;
            }).error,
            ENOENT);  // the rename finds no temporary file
  ASSERT_EQ(during.size(), 1u);
  EXPECT_TRUE(during.begin()->starts_with(".tune.sng.")) << *during.begin();
  EXPECT_EQ(entries(), Names{});
  ASSERT_EQ(write_file_replacing("tune.sng", OLD_SONG).error, 0);
  remove_unfinished_file();
  EXPECT_EQ(entries(), Names{"tune.sng"});
  EXPECT_EQ(read_bytes("tune.sng"), OLD_SONG);
}

}  // namespace
