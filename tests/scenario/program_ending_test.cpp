// SPDX-License-Identifier: MIT
// Running out of memory, or another failure nothing nearer takes, ends the
// program with a message, and the song in memory is kept first as an ending
// from outside keeps it; an export too large for the memory there is fails
// alone, and the editor goes on.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/program_exit.hpp"
#include "shell/shell.hpp"
#include "songfile/format.hpp"
#include "songfile/recovery.hpp"
#include "state/state.hpp"
#include "tests/scenario/editor_support.hpp"
#include "tests/support/allocation_peak.hpp"
#include "tests/support/env_set.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using namespace editor_test;
using Words = std::vector<uint16_t>;

class ProgramEndingTest : public SongDirTest {
 protected:
  void SetUp() override {
    SongDirTest::SetUp();
    state_home_ = (dir_ / "state").string();
  }
  std::string state_home_;
};

TEST_F(ProgramEndingTest, AFailureAnywhereEndsTheProgramWithAMessageAndKeepsTheSong) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    int code;
    const char* failure;
  };
  const Case cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, NO_MEMORY_EXIT_CODE, "not enough memory"},
      {"another failure", [] { throw std::runtime_error("the tone table is gone"); }, SOFTWARE_EXIT_CODE,
       "the tone table is gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EnvSet state("XDG_STATE_HOME", state_home_.c_str());
    ProgramEnding ending;
    Session s(text_profile, [&ending] { ending = program_run_to_end(nullptr); });
    s.keys("1");
    s.keys(SETUP);
    s.keys("<F5> + <Up> + <Up> + <Left> <Left>");  // three notes, the count back at the first
    s.during_tones([&c](size_t tone) {
      if (tone == 4) c.fail();
    });
    s.keys("p s <Enter>");  // the failure comes as the song plays
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(ending.code, c.code);
    EXPECT_EQ(ending.failure, c.failure);
    const std::vector<std::string> kept = recovered_songs(recovery_dir());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ending.song_kept, "the unsaved song was kept in " + kept[0]);
    // As Ctrl+S would save it: the entries ahead of the count too.
    EXPECT_EQ(read_bytes(kept[0]), encode_song(Words{330, 349, 392}, Words{52, 52, 52}));
    std::filesystem::remove_all(state_home_);
  }
}

// A score of more than the memory there is: the export says so and writes
// nothing, and the song and the editor go on.
TEST_F(ProgramEndingTest, AnExportTooLargeForTheMemoryFailsAloneWithAMessage) {
  for (const char* name : {"tune.musicxml", "tune.abc"}) {
    SCOPED_TRACE(name);
    Editor e(text_profile, song_of(2000));
    e.keys("w");
    {
      const AllocationLimit memory(64 * 1024);
      e.type_line(name);
    }
    EXPECT_EQ(e.s.row_text(20), "     Cannot export " + std::string(name) + ": not enough memory (press a key)");
    EXPECT_EQ(entries(), std::set<std::string>{});
    e.keys("x");
    EXPECT_EQ(e.s.row_text(20), "");
    EXPECT_EQ(song_count, 2000);
    e.keys("<F5> +");
    EXPECT_EQ(song_count, 2001);
  }
}

}  // namespace
