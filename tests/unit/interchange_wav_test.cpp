// SPDX-License-Identifier: MIT
// WAV written without libsndfile (the web page's exports): the same file,
// byte for byte, as libsndfile writes for the same song.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interchange/audio_file.hpp"
#include "interchange/interchange.hpp"
#include "interchange/wav.hpp"
#include "tests/support/song_dir.hpp"

namespace {

std::vector<uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WavFile : public SongDirTest {};

TEST_F(WavFile, IsTheFileLibsndfileWritesForTheSong) {
  const std::vector<Notes> songs = {
      {},                                                          // the tail alone
      {{440, 1}},                                                  // one tick
      {{REST_PITCH, 3}, {440, 20}, {0x1A1B, 1}, {20000, 4}, {1048, 12}, {196, 0}},
  };
  for (const Notes& song : songs) {
    SCOPED_TRACE(testing::Message() << song.size() << " notes");
    ASSERT_EQ(export_song("sndfile.wav", song).error, "");
    const int fd = ::open("direct.wav", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(wav_write(fd, song), "");
    ::close(fd);
    const std::vector<uint8_t> direct = bytes_of("direct.wav");
    EXPECT_EQ(direct.size(), WAV_HEADER_BYTES + 2 * audio_frames(song));
    EXPECT_EQ(direct, bytes_of("sndfile.wav"));
  }
}

TEST(WavHeader, CountsTheBytesOfTheSamples) {
  const std::array<uint8_t, WAV_HEADER_BYTES> h = wav_header(0x01020304);
  const std::string text(h.begin(), h.end());
  EXPECT_EQ(text.substr(0, 4), "RIFF");
  EXPECT_EQ(text.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(text.substr(36, 4), "data");
  // 2 bytes a frame: 0x02040608 bytes of samples, and 36 more in the RIFF chunk.
  EXPECT_EQ(std::vector<uint8_t>(h.begin() + 40, h.end()), (std::vector<uint8_t>{0x08, 0x06, 0x04, 0x02}));
  EXPECT_EQ(std::vector<uint8_t>(h.begin() + 4, h.begin() + 8), (std::vector<uint8_t>{0x2C, 0x06, 0x04, 0x02}));
}

TEST(WavFileError, SaysWhyTheFileWasNotWritten) {
  // A file open for reading only takes no bytes.
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_NE(wav_write(fd, {{440, 1}}), "");
  ::close(fd);
}

}  // namespace
