// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "state/profile.hpp"
#include "state/state.hpp"
#include "tests/support/interchange_check.hpp"
#include "tests/support/loader_check.hpp"

namespace {

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file that seeds the loader's fuzzer, loaded by each build: the song
// is exactly what the file holds, within the build's capacity, and nothing is
// written beyond it.
TEST(SongLoaderCorpus, EveryFileLoadsAsWhatItHoldsInEveryBuild) {
  size_t files = 0, full_songs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LOADER_CORPUS_DIR)) {
    const std::vector<uint8_t> bytes = file_bytes(entry.path());
    for (const BuildProfile* profile : {&text_profile, &graphics_profile, &compact_profile}) {
      EXPECT_EQ(check_song_load(bytes, *profile), "") << entry.path().filename() << " in " << profile->program_name;
      if (song_count == profile->song_capacity - 1) ++full_songs;
    }
    ++files;
  }
  EXPECT_GE(files, 30u);
  EXPECT_GT(full_songs, 0u);  // the corpus reaches the capacity of the builds
}

// Every file that seeds the fuzzer, read as a MIDI file, as a PLAY string
// and as an ABC tune: refused with a reason, or notes a song holds that come back
// through the writer of the format.
TEST(InterchangeCorpus, EveryFileIsReadOrRefusedAsMidiAsAPlayStringAndAsAbc) {
  size_t midi_read = 0, play_read = 0, abc_read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LOADER_CORPUS_DIR)) {
    const std::vector<uint8_t> bytes = file_bytes(entry.path());
    const InterchangeCheck midi = check_midi_read(bytes);
    const InterchangeCheck play = check_play_read(bytes);
    EXPECT_EQ(midi.failure, "") << entry.path().filename() << " as MIDI";
    EXPECT_EQ(play.failure, "") << entry.path().filename() << " as a PLAY string";
    const InterchangeCheck abc = check_abc_read(bytes);
    EXPECT_EQ(abc.failure, "") << entry.path().filename() << " as ABC";
    abc_read += abc.read;
    midi_read += midi.read;
    play_read += play.read;
  }
  // The corpus reaches past the readers' first checks.
  EXPECT_GE(midi_read, 8u);
  EXPECT_GE(play_read, 4u);
  EXPECT_GE(abc_read, 4u);
}

// Every tune that seeds the ABC reader's fuzzer: refused with a reason, or
// notes a song holds that come back through the ABC writer.
TEST(AbcCorpus, EveryTuneIsReadOrRefused) {
  size_t files = 0, read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ABC_CORPUS_DIR)) {
    const InterchangeCheck abc = check_abc_read(file_bytes(entry.path()));
    EXPECT_EQ(abc.failure, "") << entry.path().filename();
    read += abc.read;
    ++files;
  }
  EXPECT_GE(files, 10u);
  EXPECT_GE(read, 9u);  // all but the one made of faults
}

}  // namespace
