// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/safe_write.hpp"
#include "songfile/disk.hpp"
#include "songfile/format.hpp"
#include "songfile/songfile.hpp"
#include "state/state.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// A full song of the largest build, different from the other one in every
// word, so that any mixture of the two shows.
Bytes big_song(bool second) {
  std::vector<uint16_t> pitch(4095), duration(4095);
  for (size_t i = 0; i < pitch.size(); ++i) {
    pitch[i] = second ? static_cast<uint16_t>(30000 - i) : static_cast<uint16_t>(262 + i % 100);
    duration[i] = second ? 15 : 60;
  }
  return encode_song(pitch, duration);
}

class SongSaveKilled : public SongDirTest {};

// A process saving a large song over and over is killed at random points of
// its saves: the song file is always one of the two songs, whole, and what a
// kill leaves behind neither shows in the list nor stops the next save, which
// clears it away.
TEST_F(SongSaveKilled, AKilledSaveLeavesTheOldSongOrTheNewOne) {
  const Bytes first = big_song(false), second = big_song(true);
  ASSERT_NE(first, second);
  ASSERT_EQ(write_file_replacing("big.sng", first).error, 0);

  // How long one save takes here, to spread the kills over a save or two.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) ASSERT_EQ(write_file_replacing("big.sng", i % 2 ? first : second).error, 0);
  const auto save_time = (std::chrono::steady_clock::now() - start) / 10;

  std::mt19937 random(8);
  int kills_between_saves = 0;
  size_t names_before = entries().size();
  for (int kill = 0; kill < 40; ++kill) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(progress[0]);
      for (unsigned n = 0;; ++n) {
        const char tick = 1;
        if (::write(progress[1], &tick, 1) != 1) ::_exit(1);
        write_file_replacing("big.sng", n % 2 ? first : second);
      }
    }
    ::close(progress[1]);
    // Let it begin a save or a few, then kill it somewhere in what follows.
    const int saves_begun = 1 + static_cast<int>(random() % 3);
    char tick;
    for (int i = 0; i < saves_begun; ++i) ASSERT_EQ(::read(progress[0], &tick, 1), 1);
    std::this_thread::sleep_for(save_time * static_cast<int>(random() % 200) / 100);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ::close(progress[0]);

    const Bytes on_disk = read_bytes("big.sng");
    ASSERT_TRUE(on_disk == first || on_disk == second) << "kill " << kill << ": " << on_disk.size() << " bytes";
    if (entries().size() > names_before) ++kills_between_saves;
    names_before = entries().size();
  }
  RecordProperty("kills_leaving_a_temporary_file", kills_between_saves);

  std::vector<std::string> names;
  ASSERT_EQ(list_song_names(".", names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"big"});

  // The next save through the program, and the list it shows.
  Session s(text_profile, [] {
    song_pitch[0] = 440;
    song_duration[0] = 25;
    song_count = 1;
    song_save();
    song_catalogue();
  });
  s.type_line("big");
  s.type_line("y");  // one entry over a longer song: asked first
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(read_bytes("big.sng"), (Bytes{0xB8, 0x01, 0x19, 0x00}));
  EXPECT_EQ(s.row_text(0), "        big");
  EXPECT_EQ(s.row_text(1), "");
  EXPECT_EQ(entries(), std::set<std::string>{"big.sng"});
}

}  // namespace
