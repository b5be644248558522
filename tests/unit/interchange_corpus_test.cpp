#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/interchange_check.hpp"

namespace {

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file that seeds the fuzzer, read as a MIDI file and as a PLAY
// string: refused with a reason, or notes a song holds that come back
// through the writer of the format.
TEST(InterchangeCorpus, EveryFileIsReadOrRefusedAsMidiAndAsAPlayString) {
  size_t midi_read = 0, play_read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LOADER_CORPUS_DIR)) {
    const std::vector<uint8_t> bytes = file_bytes(entry.path());
    const InterchangeCheck midi = check_midi_read(bytes);
    const InterchangeCheck play = check_play_read(bytes);
    EXPECT_EQ(midi.failure, "") << entry.path().filename() << " as MIDI";
    EXPECT_EQ(play.failure, "") << entry.path().filename() << " as a PLAY string";
    midi_read += midi.read;
    play_read += play.read;
  }
  // The corpus reaches past the readers' first checks.
  EXPECT_GE(midi_read, 8u);
  EXPECT_GE(play_read, 4u);
}

}  // namespace
