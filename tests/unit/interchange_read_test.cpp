// SPDX-License-Identifier: MIT
// One reader for every input the staverly command takes: a song file is read
// as the other formats are, with how many of its notes playback sounds.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string_view>
#include <vector>

#include "interchange/interchange.hpp"
#include "songfile/format.hpp"
#include "state/notes.hpp"
#include "tests/support/song_dir.hpp"

namespace {

std::vector<uint8_t> bytes_of(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(InterchangeRead, ASongFileGivesEveryEntryAndHowManyPlay) {
  const Notes entries{{440, 10}, {REST_PITCH, 20}, {SONG_END_MARK, 5}, {330, 7}};
  const ReadNotes read = read_notes(SongFormat::UNKNOWN, encode_notes(entries), ReadOptions{});
  EXPECT_TRUE(read.error.empty()) << read.error;
  EXPECT_EQ(read.notes, entries);
  EXPECT_EQ(read.played, 2U);  // playback stops before the end mark
  EXPECT_FALSE(read.cut);
}

TEST(InterchangeRead, ASongFileIsReadUpToTheNotesAskedFor) {
  const Notes entries{{440, 10}, {494, 10}, {523, 10}};
  ReadOptions options;
  options.max_notes = 2;
  const ReadNotes read = read_notes(SongFormat::UNKNOWN, encode_notes(entries), options);
  EXPECT_EQ(read.notes, (Notes{{440, 10}, {494, 10}}));
  EXPECT_EQ(read.played, 2U);
}

TEST(InterchangeRead, EveryNoteOfAnotherFormatPlays) {
  const ReadNotes read = read_notes(SongFormat::PLAY, bytes_of("ML O2 A P4 B"), ReadOptions{});
  ASSERT_TRUE(read.error.empty()) << read.error;
  ASSERT_EQ(read.notes.size(), 3U);
  EXPECT_EQ(read.played, read.notes.size());
  const ReadNotes none = read_notes(SongFormat::OGG, bytes_of("OggS"), ReadOptions{});
  EXPECT_FALSE(none.error.empty());
  EXPECT_EQ(none.played, 0U);
}

// A file is read with what it is: the format its bytes show over its name,
// and the file it came from, so that no command writes over its own input.
using InputFileRead = SongDirTest;

TEST_F(InputFileRead, TheBytesShowTheFormatAndTheFileIsKnown) {
  const struct {
    const char* name;
    std::string_view bytes;
    SongFormat format;
  } cases[] = {
      {"tune.sng", std::string_view("MThd\0\0\0\6\0\0\0\1\0\x60", 14), SongFormat::MIDI},
      {"tune.txt", "X:1\nT:Reel\nK:G\nGABc|\n", SongFormat::ABC},
      {"tune.mid", "T120 O2 L4 CDE", SongFormat::PLAY},
      {"tune.sng", std::string_view(reinterpret_cast<const char*>(THREE_NOTES.data()), THREE_NOTES.size()),
       SongFormat::UNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(c.name, std::ios::binary) << c.bytes;
    InputRead input;
    ASSERT_EQ(read_input_file(c.name, 1000, input), 0);
    EXPECT_EQ(input.format, c.format);
    EXPECT_EQ(input.bytes, bytes_of(c.bytes));
    ASSERT_TRUE(input.file.has_value());
    EXPECT_TRUE(input.file->is(c.name));
  }
}

TEST_F(InputFileRead, AFileThatCannotBeReadLeavesNothing) {
  InputRead input;
  input.bytes = {1, 2, 3};
  EXPECT_EQ(read_input_file("missing.sng", 1000, input), ENOENT);
  EXPECT_TRUE(input.bytes.empty());
  EXPECT_FALSE(input.file.has_value());
}

}  // namespace
