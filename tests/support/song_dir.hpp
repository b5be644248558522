// SPDX-License-Identifier: MIT
#pragma once
// A fresh, empty directory made the current one for the length of a test, so
// that song files are written and listed there and nowhere else. It and all
// it holds are removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "state/state.hpp"

// A small song: 262 Hz for 60 ticks, a rest of 96 ticks, 294 Hz for 30 ticks,
// as the file holds it and as put in memory.
inline const std::vector<uint8_t> THREE_NOTES = {0x06, 0x01, 0x3C, 0x00, 0x30, 0x75,
                                                 0x60, 0x00, 0x26, 0x01, 0x1E, 0x00};

inline void put_three_notes() {
  const uint16_t pitch[] = {262, REST_PITCH, 294}, duration[] = {60, 96, 30};
  for (int i = 0; i < 3; ++i) {
    song_pitch[i] = pitch[i];
    song_duration[i] = duration[i];
  }
  song_count = 3;
}

class SongDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "songs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

 public:
  // Also for the helpers of a test file.
  static void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every name in the directory (the current one by default).
  static std::set<std::string> entries(const std::string& dir = ".") {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }

 protected:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
