// SPDX-License-Identifier: MIT
#pragma once
// A new song set up and the editor running on it, for the editor's scenarios.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "editor/editor.hpp"
#include "state/state.hpp"
#include "tests/support/session.hpp"

namespace editor_test {

inline constexpr uint8_t MARK = 0xB0, LINE = 0xC4, VBAR = 0xB3;

// Treble clef, octave unchanged, 4/4 at tempo 6: a whole note of 208 ticks,
// a measure of 208.
inline constexpr const char* SETUP = "t <Enter> <Enter> 4 <Enter> 4 <Enter> 6 <Enter>";

// The set-up answers for a treble song without octave change.
inline std::string setup_keys(int beats_per_measure, int beats_per_whole, int tempo) {
  return "t <Enter> <Enter> " + std::to_string(beats_per_measure) + " <Enter> " + std::to_string(beats_per_whole) +
         " <Enter> " + std::to_string(tempo) + " <Enter>";
}

// A key script of one key pressed `times` times.
inline std::string repeat(std::string_view key, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) (script += key) += " ";
  return script;
}

// The keys that take the mark from the bottom line, where the editor starts
// it, to `row`.
inline std::string to_row(int row) { return row <= 13 ? repeat("<Up>", 13 - row) : repeat("<Down>", row - 13); }

using Screen25 = std::array<std::string, 25>;

inline Screen25 screen_of(const Session& s) {
  Screen25 rows;
  for (int r = 0; r < 25; ++r) rows[static_cast<size_t>(r)] = s.text_at(r, 0, 80);
  return rows;
}

inline void set_cell(Screen25& rows, int r, int c, uint8_t ch) {
  rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = static_cast<char>(ch);
}

inline void expect_screen(const Session& s, const Screen25& rows) {
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.text_at(r, 0, 80), rows[static_cast<size_t>(r)]) << "row " << r;
}

// The editor on a new song, the set-up questions answered by `setup` (none
// when it is empty: the test answers them); `before` runs between the set-up
// and the editor (to give the song some entries, say).
struct Editor {
  Session s;
  Screen25 fresh;  // the screen once the set-up keys are typed

  explicit Editor(const BuildProfile& profile = text_profile, std::function<void()> before = {},
                  const std::string& setup = SETUP)
      : s(profile, [before] {
          song_setup();
          if (before) before();
          editor_run();
        }) {
    if (!setup.empty()) s.keys(setup);
    fresh = screen_of(s);
  }

  void keys(std::string_view script) { s.keys(script); }
  void type_line(std::string_view text) { s.type_line(text); }

  // The mark stands at (row, col), the console cursor on it, the state agrees.
  void expect_mark(int row, int col) const {
    EXPECT_EQ(mark_row, row);
    EXPECT_EQ(mark_col, col);
    EXPECT_EQ(s.char_at(row, col), MARK);
    EXPECT_EQ(s.cursor_row(), row);
    EXPECT_EQ(s.cursor_col(), col);
  }
};

// A song of `count` entries of 440 Hz, and one more ahead of song_count so
// that Ctrl-Right can move the cursor.
inline std::function<void()> song_of(int count, int entries_ahead = 0) {
  return [count, entries_ahead] {
    for (int i = 0; i < count + entries_ahead; ++i) {
      song_pitch[i] = 440;
      song_duration[i] = 52;
    }
    song_count = static_cast<int16_t>(count);
  };
}

}  // namespace editor_test
