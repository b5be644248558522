// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.hpp"
#include "screen/note_font.hpp"

namespace fs = std::filesystem;

namespace {

// A program run from the tests finds "exnotes.fnt" beside the programs, as
// an installed one does, whatever directory a test has moved to.
class FontBesideTheProgram : public ::testing::Environment {
 public:
  void SetUp() override { program_dir = STAVERLY_BUILD_DIR; }
};
// Registered during static initialisation, before any test runs. Google Test takes ownership of
// the environment object.
const auto* const font_beside_the_program = ::testing::AddGlobalTestEnvironment(new FontBesideTheProgram);

// Records every table the loader hands to the display. A test can then check that a loaded font
// was given exactly once, or that a failed load gave nothing.
class FontDisplay : public HeadlessDisplay {
 public:
  void set_note_font(const NoteFontTable& table) override { given.push_back(table); }
  std::vector<NoteFontTable> given;
};

// Fills the bytes seed + 7i, cut to 8 bits, e.g. seed 3 gives 3, 10, 17, and so on. Files written
// with different seeds tell which place the loader read.
std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// Replaces any existing file. The stream closes when it leaves scope, so the bytes are on disk
// before a load reads them.
void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The font expected from a file: its first table.size() bytes. copy_n needs bytes to be at least
// that long.
NoteFontTable first_1024(const std::vector<uint8_t>& bytes) {
  NoteFontTable table{};
  std::copy_n(bytes.begin(), table.size(), table.begin());
  return table;
}

// Runs each case in a fresh current directory with a second, empty directory
// standing for the program's and a third for the installed data directory
// relative to it.
class NoteFontLoad : public ::testing::Test {
 protected:
  // The order matters. program_dir must point at "beside" before note_font_places is asked for the
  // installed directory. That directory must lie under root_, so the TearDown remove_all also
  // deletes it and nothing is written outside the temporary tree.
  void SetUp() override {
    saved_cwd_ = fs::current_path();
    saved_program_dir_ = program_dir;
    // mkdtemp replaces the XXXXXX in place, which is why the template is a mutable string.
    std::string templ = (fs::temp_directory_path() / "staverly-font-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
    here_ = root_ / "here";
    beside_ = root_ / "beside";
    fs::create_directories(here_);
    fs::create_directories(beside_);
    fs::current_path(here_);
    program_dir = beside_.string();
    const std::vector<NoteFontPlace> places = note_font_places(program_dir);
    ASSERT_EQ(places.size(), 3u);
    // The installed directory is the parent of the third place's file path.
    installed_ = fs::path(places[2].path).parent_path();
    // rfind with position 0 is a starts-with test.
    ASSERT_EQ(installed_.string().rfind(root_.string() + "/", 0), 0u) << installed_ << " lies outside " << root_;
    fs::create_directories(installed_);
    // Drops any font an earlier test loaded, so it cannot pass for this test's load.
    note_font.reset();
    devices = Devices{.display = &display_};
  }
  void TearDown() override {
    devices = Devices{};
    // The working directory is restored before root_ is removed, because root_ holds the current
    // directory.
    fs::current_path(saved_cwd_);
    program_dir = saved_program_dir_;
    fs::remove_all(root_);
  }

  // Returns the NoteFontError text. If the font loads instead, the test is failed and an empty
  // string is returned, so later checks on the message fail as well.
  std::string load_failure() {
    try {
      note_font_load();
    } catch (const NoteFontError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the font loaded";
    return {};
  }

  FontDisplay display_;
  fs::path root_, here_, beside_, installed_;

 private:
  fs::path saved_cwd_;
  std::string saved_program_dir_;
};

// The 1500-byte file here yields only its first 1024 bytes. The full copy beside the program is
// never used.
TEST_F(NoteFontLoad, ReadsTheFirst1024BytesOfTheFileInTheCurrentDirectoryFirst) {
  const auto here_bytes = pattern(1500, 3);  // longer than a font: the rest is not read
  write_bytes(here_ / NOTE_FONT_FILE, here_bytes);
  write_bytes(beside_ / NOTE_FONT_FILE, pattern(1024, 90));
  note_font_load();
  ASSERT_NE(note_font, nullptr);
  EXPECT_EQ(*note_font, first_1024(here_bytes));
  ASSERT_EQ(display_.given.size(), 1u);
  EXPECT_EQ(display_.given[0], first_1024(here_bytes));
}

TEST_F(NoteFontLoad, FallsBackToTheCopyBesideTheProgram) {
  const auto beside_bytes = pattern(1024, 90);
  write_bytes(beside_ / NOTE_FONT_FILE, beside_bytes);
  note_font_load();
  ASSERT_NE(note_font, nullptr);
  EXPECT_EQ(*note_font, first_1024(beside_bytes));
  ASSERT_EQ(display_.given.size(), 1u);
}

// A file one byte short of a font counts as no font.
TEST_F(NoteFontLoad, ShortFileHereIsPassedOverForAFullOneBeside) {
  write_bytes(here_ / NOTE_FONT_FILE, pattern(1023, 3));
  const auto beside_bytes = pattern(1024, 90);
  write_bytes(beside_ / NOTE_FONT_FILE, beside_bytes);
  note_font_load();
  EXPECT_EQ(*note_font, first_1024(beside_bytes));
}

// Each case rewrites all three places. The earlier case's files are removed first, and each
// place's seed is its number, so the expected bytes come from the place given by read.
TEST_F(NoteFontLoad, EachPlaceIsReadOnlyWhenTheEarlierOnesHoldNoFullFont) {
  struct Case {
    const char* what;
    int sizes[3];  // of the file here, beside the program, in the installed data directory; -1: none
    int read;      // the place whose font is taken
  };
  const Case cases[] = {
      {"installed only", {-1, -1, 1024}, 2},
      {"short beside", {-1, 10, 1024}, 2},
      {"beside and installed", {-1, 1024, 1024}, 1},
      {"everywhere", {1100, 1024, 1024}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dirs[] = {here_, beside_, installed_};
    for (int place = 0; place < 3; ++place) {
      fs::remove(dirs[place] / NOTE_FONT_FILE);
      if (c.sizes[place] < 0) continue;
      write_bytes(dirs[place] / NOTE_FONT_FILE,
                  pattern(static_cast<size_t>(c.sizes[place]), static_cast<uint8_t>(place)));
    }
    // Each case loads afresh rather than keeping the previous case's font.
    note_font.reset();
    note_font_load();
    ASSERT_NE(note_font, nullptr);
    EXPECT_EQ(*note_font, first_1024(pattern(static_cast<size_t>(c.sizes[c.read]), static_cast<uint8_t>(c.read))));
  }
}

// What may stand under the font's name instead of a plain file.
enum class Kind { none, plain, directory, pipe, device, link_to_plain };

// A failing ASSERT here returns only from make. The link target is written next to the link, and
// the link holds just its file name, so it resolves within the same directory.
void make(const fs::path& path, Kind kind, size_t size) {
  switch (kind) {
    case Kind::none: break;
    case Kind::plain: write_bytes(path, pattern(size, 1)); break;
    case Kind::directory: fs::create_directory(path); break;
    case Kind::pipe: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    // A device a user can name without privileges; reading it gives zeros
    // without end, which must not pass for a font.
    case Kind::device: fs::create_symlink("/dev/zero", path); break;
    case Kind::link_to_plain:
      write_bytes(path.string() + ".real", pattern(size, 1));
      fs::create_symlink(path.filename().string() + ".real", path);
      break;
  }
}

// Runs load; a load still waiting after a few seconds is set going by a
// writer opening and closing every pipe (a reader waiting for a writer then
// reads nothing), and the run is told as hung.
bool hung(const std::function<void()>& load, const std::vector<fs::path>& pipes) {
  // The watchdog waits up to 5 s for done. The predicate also covers a notify sent before it began
  // waiting. Opening with O_NONBLOCK for writing fails when no reader has the pipe open, hence the
  // fd check.
  std::mutex mutex;
  std::condition_variable done_changed;
  bool done = false, freed = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (done_changed.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
    // freed is written under the lock and read only after join, so the caller sees the value the
    // watchdog left.
    freed = true;
    for (const fs::path& pipe : pipes) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  });
  load();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  done_changed.notify_one();
  // The join must come before returning, because the watchdog refers to this function's locals.
  watchdog.join();
  return freed;
}

// None of these may block the load or be taken for a font. Opening a pipe for reading waits for a
// writer, and /dev/zero gives zeros without end. remove_all clears the directory left by an
// earlier kind.
TEST_F(NoteFontLoad, WhatIsNotAPlainFileIsPassedOverWithoutWaitingForTheNextPlace) {
  for (Kind kind : {Kind::directory, Kind::pipe, Kind::device}) {
    SCOPED_TRACE(static_cast<int>(kind));
    fs::remove_all(here_ / NOTE_FONT_FILE);
    make(here_ / NOTE_FONT_FILE, kind, 0);
    const auto beside_bytes = pattern(1024, 90);
    write_bytes(beside_ / NOTE_FONT_FILE, beside_bytes);
    note_font.reset();
    EXPECT_FALSE(hung([] { note_font_load(); }, {here_ / NOTE_FONT_FILE}));
    ASSERT_NE(note_font, nullptr);
    EXPECT_EQ(*note_font, first_1024(beside_bytes));
  }
}

TEST_F(NoteFontLoad, WithoutAFullFontTheProgramCannotStartAndSaysWhyInOneLine) {
  struct Place {
    Kind kind;
    size_t size;         // of a plain file
    std::string reason;  // what the message says of the place
  };
  struct Case {
    const char* what;
    Place here, beside, installed;
  };
  const std::string missing = "No such file or directory";
  const std::string not_plain = "Not a regular file";
  const std::vector<Case> cases = {
      {"none anywhere", {Kind::none, 0, missing}, {Kind::none, 0, missing}, {Kind::none, 0, missing}},
      {"all short",
       {Kind::plain, 1023, "it holds 1023 bytes, 1024 are needed"},
       {Kind::plain, 0, "it holds 0 bytes, 1024 are needed"},
       {Kind::link_to_plain, 10, "it holds 10 bytes, 1024 are needed"}},
      {"a directory, a pipe, a device",
       {Kind::directory, 0, "Is a directory"},
       {Kind::pipe, 0, not_plain},
       {Kind::device, 0, not_plain}},
      {"a pipe here", {Kind::pipe, 0, not_plain}, {Kind::none, 0, missing}, {Kind::plain, 1000, "it holds 1000 bytes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path paths[] = {here_ / NOTE_FONT_FILE, beside_ / NOTE_FONT_FILE, installed_ / NOTE_FONT_FILE};
    const Place* places[] = {&c.here, &c.beside, &c.installed};
    std::vector<fs::path> pipes;
    for (int i = 0; i < 3; ++i) {
      // Clears both the name and any .real target left by an earlier link case.
      fs::remove_all(paths[i]);
      fs::remove_all(paths[i].string() + ".real");
      make(paths[i], places[i]->kind, places[i]->size);
      if (places[i]->kind == Kind::pipe) pipes.push_back(paths[i]);
    }
    note_font.reset();
    std::string message;
    // hung wraps the load, so a blocking open on a pipe fails the case instead of stalling the
    // run.
    EXPECT_FALSE(hung([&] { message = load_failure(); }, pipes));
    EXPECT_EQ(message.rfind("cannot read the note font \"exnotes.fnt\": ", 0), 0u) << message;
    // Every place, in order, each with its own reason.
    const std::string told[] = {"in the current directory: " + c.here.reason,
                                "beside the program (" + paths[1].string() + "): " + c.beside.reason,
                                "in " + paths[2].lexically_normal().string() + ": " + c.installed.reason};
    // at moves to each place found, so the three must appear in the listed order. After a miss it
    // stays put, so the later places are still searched.
    size_t at = 0;
    for (const std::string& place : told) {
      const size_t found = message.find(place, at);
      EXPECT_NE(found, std::string::npos) << place << "\n in: " << message;
      if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(note_font, nullptr);
    EXPECT_TRUE(display_.given.empty());
  }
}

// With no program directory, the full font beside is never reached, and the message names only the
// current directory. TearDown puts program_dir back.
TEST_F(NoteFontLoad, WithoutAKnownProgramDirectoryOnlyTheCurrentOneIsTried) {
  program_dir.clear();
  write_bytes(beside_ / NOTE_FONT_FILE, pattern(1024, 90));
  std::string message = load_failure();
  EXPECT_NE(message.find("current directory: No such file or directory"), std::string::npos) << message;
  EXPECT_EQ(message.find("beside"), std::string::npos) << message;
}

}  // namespace
