// SPDX-License-Identifier: MIT
// The stave drawn from a song of 4095 entries, in the program's own process
// (the screen model, no terminal): how long reading the song into a view
// takes, drawing the whole song as it opens, and each scroll step of the
// arrows at the edges of the note area. bench/song-view measures the same in
// a terminal, beside a full redraw of the screen.
//   song-view-bench [REPEATS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "console/console.hpp"
#include "editor/song_view.hpp"
#include "screen/stave.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ENTRIES = 4095;

// Quarters and eighths at tempo 5 (60 ticks a beat), a rest now and then,
// wandering over the treble stave and above it.
void write_the_song() {
  const uint16_t pitches[] = {262, 294, 330, 349, 392, 440, 494, 523, 587, 659, 698, 784};
  for (int i = 0; i < ENTRIES; ++i) {
    song_pitch[i] = i % 17 == 16 ? REST_PITCH : pitches[(i * 5) % 12];
    song_duration[i] = i % 3 != 0 ? 60 : 30;
  }
}

// The editor as the set-up questions leave it for 4/4 at tempo 5, the song
// drawn with the mark after its last entry.
void open_the_song() {
  build_profile = &text_profile;
  state_clear_all();
  write_the_song();
  song_count = ENTRIES;
  whole_ticks = 4 * 60;
  measure_ticks = 4 * 60;
  stave_draw_frame();
  stave_show_song(MarkShown::NO, ViewAt::AS_TYPED, MarkRowAt::LAST_ENTRY);
}

// Microseconds of one call of step, the median of `repeats`; prepare runs
// before each call, untimed.
double median_us(int repeats, const std::function<void()>& prepare, const std::function<void()>& step) {
  std::vector<double> us;
  for (int i = 0; i < repeats; ++i) {
    prepare();
    const auto start = Clock::now();
    step();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  open_the_song();
  std::printf("A %d-entry song on the stave, in the screen model; median of %d calls each\n", ENTRIES, repeats);
  // An entry changed before each call: the whole song is read again, as
  // when it is opened or after an edit.
  const auto change_an_entry = [] { song_duration[0] = song_duration[0] == 30 ? 60 : 30; };
  std::printf("  the song read into a view (every entry placed)       %8.1f us\n",
              median_us(repeats, change_an_entry, [] { (void)song_view(); }));
  std::printf("  the song opened: read and drawn, the mark at its end %8.1f us\n",
              median_us(repeats, change_an_entry,
                        [] { stave_show_song(MarkShown::NO, ViewAt::AS_TYPED, MarkRowAt::LAST_ENTRY); }));
  std::printf("  the view read again, the song unchanged              %8.1f us\n",
              median_us(repeats, [] {}, [] { (void)song_view(); }));
  // Left at the left edge, from the middle of the song on back.
  std::printf("  scroll step: Left at the left edge                   %8.1f us\n",
              median_us(repeats,
                        [] {
                          if (song_count < 100) open_the_song();
                          mark_col = first_col;
                        },
                        [] { song_view_back_at_left_edge(); }));
  open_the_song();
  song_count = ENTRIES / 2;
  std::printf("  scroll step: Right at the right edge                 %8.1f us\n",
              median_us(repeats,
                        [] {
                          if (song_count > ENTRIES - 100) song_count = ENTRIES / 2;
                          mark_col = STAVE_LAST_STEP_COL;
                        },
                        [] { song_view_ahead_at_right_edge(); }));
  open_the_song();
  song_count = 0;
  note_area_scroll = 0;
  std::printf("  scroll step: Ctrl+Right at the right edge            %8.1f us\n",
              median_us(repeats, [] { mark_col = STAVE_LAST_STEP_COL; }, [] { song_view_scroll_ahead(); }));
  return 0;
}
