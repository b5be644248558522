// SPDX-License-Identifier: MIT
#pragma once
// The sound of a song as the speaker plays it, and a sound file read back
// by libsndfile, for the tests of exported songs.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "interchange/audio_file.hpp"

inline std::vector<int16_t> rendered(const Notes& notes) {
  std::vector<int16_t> samples;
  audio_render(notes, [&](std::span<const int16_t> piece) {
    samples.insert(samples.end(), piece.begin(), piece.end());
    return true;
  });
  return samples;
}

struct SoundFile {
  SF_INFO info{};
  std::vector<int16_t> samples;
};

inline SoundFile read_sound(const std::string& path) {
  SoundFile file;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &file.info);
  EXPECT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
  if (f == nullptr) return file;
  file.samples.resize(static_cast<size_t>(file.info.frames));
  EXPECT_EQ(sf_read_short(f, file.samples.data(), file.info.frames), file.info.frames);
  sf_close(f);
  return file;
}
