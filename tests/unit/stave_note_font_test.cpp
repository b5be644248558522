#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless.hpp"
#include "stave/note_font.hpp"

namespace fs = std::filesystem;

namespace {

// A program run from the tests finds "exnotes.fnt" beside the programs, as
// an installed one does, whatever directory a test has moved to.
class FontBesideTheProgram : public ::testing::Environment {
 public:
  void SetUp() override { program_dir = STAVERLY_BUILD_DIR; }
};
const auto* const font_beside_the_program = ::testing::AddGlobalTestEnvironment(new FontBesideTheProgram);

class FontDisplay : public HeadlessDisplay {
 public:
  void set_note_font(const NoteFontTable& table) override { given.push_back(table); }
  std::vector<NoteFontTable> given;
};

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

NoteFontTable first_1024(const std::vector<uint8_t>& bytes) {
  NoteFontTable table{};
  std::copy_n(bytes.begin(), table.size(), table.begin());
  return table;
}

// Runs each case in a fresh current directory with a second, empty directory
// standing for the program's.
class NoteFontLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = fs::current_path();
    saved_program_dir_ = program_dir;
    std::string templ = (fs::temp_directory_path() / "staverly-font-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
    here_ = root_ / "here";
    beside_ = root_ / "beside";
    fs::create_directories(here_);
    fs::create_directories(beside_);
    fs::current_path(here_);
    program_dir = beside_.string();
    note_font.reset();
    devices = Devices{.display = &display_};
  }
  void TearDown() override {
    devices = Devices{};
    fs::current_path(saved_cwd_);
    program_dir = saved_program_dir_;
    fs::remove_all(root_);
  }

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
  fs::path root_, here_, beside_;

 private:
  fs::path saved_cwd_;
  std::string saved_program_dir_;
};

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

TEST_F(NoteFontLoad, ShortFileHereIsPassedOverForAFullOneBeside) {
  write_bytes(here_ / NOTE_FONT_FILE, pattern(1023, 3));
  const auto beside_bytes = pattern(1024, 90);
  write_bytes(beside_ / NOTE_FONT_FILE, beside_bytes);
  note_font_load();
  EXPECT_EQ(*note_font, first_1024(beside_bytes));
}

TEST_F(NoteFontLoad, WithoutAFullFontTheProgramCannotStartAndSaysWhyInOneLine) {
  struct Case {
    const char* what;
    int here_size;    // -1: no file, -2: a directory of that name
    int beside_size;
    std::vector<std::string> reasons;
  };
  const std::vector<Case> cases = {
      {"none anywhere", -1, -1, {"No such file or directory", "No such file or directory"}},
      {"both short", 1023, 0, {"holds 1023 bytes, 1024 are needed", "holds 0 bytes, 1024 are needed"}},
      {"a directory here", -2, 10, {"Is a directory", "holds 10 bytes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(here_ / NOTE_FONT_FILE);
    fs::remove_all(beside_ / NOTE_FONT_FILE);
    if (c.here_size >= 0) write_bytes(here_ / NOTE_FONT_FILE, pattern(static_cast<size_t>(c.here_size), 1));
    if (c.here_size == -2) fs::create_directory(here_ / NOTE_FONT_FILE);
    if (c.beside_size >= 0) write_bytes(beside_ / NOTE_FONT_FILE, pattern(static_cast<size_t>(c.beside_size), 1));
    note_font.reset();
    std::string message = load_failure();
    EXPECT_NE(message.find("\"exnotes.fnt\""), std::string::npos) << message;
    EXPECT_NE(message.find((beside_ / NOTE_FONT_FILE).string()), std::string::npos) << message;
    for (const std::string& reason : c.reasons) EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(note_font, nullptr);
    EXPECT_TRUE(display_.given.empty());
  }
}

TEST_F(NoteFontLoad, WithoutAKnownProgramDirectoryOnlyTheCurrentOneIsTried) {
  program_dir.clear();
  write_bytes(beside_ / NOTE_FONT_FILE, pattern(1024, 90));
  std::string message = load_failure();
  EXPECT_NE(message.find("current directory: No such file or directory"), std::string::npos) << message;
  EXPECT_EQ(message.find("beside"), std::string::npos) << message;
}

}  // namespace
