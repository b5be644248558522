// SPDX-License-Identifier: MIT
// "Your first tune" of the README and the manual, typed key for key in a
// fresh program: the saved song's quarter notes last what the tempo the
// steps name makes them, and Enter alone at the tempo question keeps the
// slowest tempo, as the documents say.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/sound.hpp"
#include "state/state.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

class FirstTune : public SongDirTest {};

TEST_F(FirstTune, TheStepsGiveTheTempoTheyName) {
  struct Case {
    const char* tempo_answer;  // the line typed at "Enter tempo (0-9): "
    uint16_t quarter_ticks;    // of 10 ms
    uint16_t beats_a_minute;   // as the documents name the tempo
  };
  const Case cases[] = {
      {"5", 60, 100},  // as the steps type it
      {"", 100, 60},   // Enter alone in a fresh program: tempo 0, the slowest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tempo answered \"") + c.tempo_answer + "\"");
    std::filesystem::remove("tune.sng");
    Session s(text_profile);
    // 1. Create a song: treble clef, no octave shift, 4/4 time, the tempo.
    s.keys("1");
    for (const char* line : {"T", "", "4", "4"}) s.type_line(line);
    s.type_line(c.tempo_answer);
    // 2. and 3. Quarter notes, three pitches.
    s.keys("<F5> <Up> + <Up> + <Down> +");
    // 4. Leave the editor: the tune plays once.
    s.keys("Q");
    // 5. Save it as tune and leave.
    s.keys("3");
    s.type_line("tune");
    s.keys("5");
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(s.exit_code(), 0);

    const std::vector<uint8_t> bytes = read_bytes("tune.sng");
    ASSERT_EQ(bytes.size(), 3u * 4u);
    for (size_t entry = 0; entry < 3; ++entry) {
      const auto ticks = static_cast<uint16_t>(bytes[entry * 4 + 2] | bytes[entry * 4 + 3] << 8);
      EXPECT_EQ(ticks, c.quarter_ticks) << "entry " << entry;
      EXPECT_EQ(6000 / ticks, c.beats_a_minute) << "entry " << entry;
    }
    EXPECT_EQ(tempo_beats_per_minute(tempo), c.beats_a_minute);
  }
}

}  // namespace
