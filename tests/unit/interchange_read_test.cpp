// SPDX-License-Identifier: MIT
// One reader for every input the staverly command takes: a song file is read
// as the other formats are, with how many of its notes playback sounds.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string_view>
#include <vector>

#include "interchange/interchange.hpp"
#include "interchange/midi.hpp"
#include "interchange/play_string.hpp"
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

// A song cut to what a song holds says how many entries the whole input
// holds: the same count a read with room for every entry gives.
TEST(InterchangeRead, AnInputCutToWhatASongHoldsCountsEveryEntryOfIt) {
  Notes song;
  for (size_t i = 0; i < 5000; ++i) song.push_back(Note{static_cast<uint16_t>(i % 2 == 0 ? 440 : REST_PITCH), static_cast<uint16_t>(10 + i % 7)});
  std::vector<uint8_t> ended = encode_notes(song);
  const std::vector<uint8_t> after = encode_notes(Notes{{0xFFFF, 0}, {440, 10}});
  ended.insert(ended.end(), after.begin(), after.end());
  const std::string play = play_string_write(song).text;
  struct Case {
    const char* what;
    SongFormat format;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"song file", SongFormat::UNKNOWN, encode_notes(song)},
      {"song file ended by a pitch word 0xFFFF", SongFormat::UNKNOWN, ended},
      {"PLAY string", SongFormat::PLAY, bytes_of(play)},
      {"MIDI file", SongFormat::MIDI, midi_write(song, SongTiming{}).bytes},
  };
  for (const Case& c : cases) {
    ReadOptions whole;
    whole.max_notes = 100000;
    const ReadNotes all = read_notes(c.format, c.bytes, whole);
    ASSERT_TRUE(all.error.empty()) << c.what << ": " << all.error;
    ASSERT_GT(all.notes.size(), 4095u) << c.what;
    EXPECT_FALSE(all.cut) << c.what;
    const ReadNotes kept = read_notes(c.format, c.bytes, ReadOptions{});
    ASSERT_TRUE(kept.error.empty()) << c.what << ": " << kept.error;
    EXPECT_TRUE(kept.cut) << c.what;
    EXPECT_EQ(kept.notes, Notes(all.notes.begin(), all.notes.begin() + 4095)) << c.what;
    EXPECT_EQ(kept.in_input, all.notes.size()) << c.what;
  }
}

// A fault past the notes a song holds loses none of them; the whole is
// then not counted.
TEST(InterchangeRead, AFaultPastTheNotesKeptKeepsThemUncounted) {
  std::string text = "T255 L64 ";
  for (int i = 0; i < 3000; ++i) text += "C D ";
  const ReadNotes read = read_notes(SongFormat::PLAY, bytes_of(text + "H"), ReadOptions{});
  ASSERT_TRUE(read.error.empty()) << read.error;
  EXPECT_TRUE(read.cut);
  EXPECT_EQ(read.notes.size(), 4095u);
  EXPECT_EQ(read.in_input, 0u);
  EXPECT_FALSE(read_notes(SongFormat::PLAY, bytes_of("C D H"), ReadOptions{}).error.empty());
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
