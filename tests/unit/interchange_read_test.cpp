// SPDX-License-Identifier: MIT
// One reader for every input the staverly command takes: a song file is read
// as the other formats are, with how many of its notes playback sounds.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "interchange/interchange.hpp"
#include "songfile/format.hpp"
#include "state/notes.hpp"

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

}  // namespace
