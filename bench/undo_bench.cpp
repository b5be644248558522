// SPDX-License-Identifier: MIT
// The editor's undo history: what 200 steps of the largest song cost in
// memory, how many steps its room holds, and how long taking and giving back
// a step takes.
//   undo-bench
#include <malloc.h>

#include <chrono>
#include <cstdio>

#include "console/console.hpp"
#include "editor/undo.hpp"
#include "state/state.hpp"

namespace {

using Clock = std::chrono::steady_clock;

size_t heap_in_use() { return mallinfo2().uordblks; }

// Every entry the text build can hold written, so that each step keeps the
// largest song there is.
void fill_the_song() {
  build_profile = &text_profile;
  state_clear_all();
  for (int i = 0; i < song_capacity(); ++i) {
    song_pitch[i] = static_cast<uint16_t>(200 + i % 800);
    song_duration[i] = static_cast<uint16_t>(10 + i % 50);
  }
  song_count = static_cast<int16_t>(song_capacity() - 1);
}

// One step: a note written over and a cell of the stave drawn, as a key would.
void one_step(int i) {
  undo_step_begin();
  song_pitch[i % 4000] = static_cast<uint16_t>(song_pitch[i % 4000] + 1);
  con_goto(static_cast<int16_t>(1 + i % 17), static_cast<int16_t>(6 + i % 69));
  con_putc(static_cast<uint8_t>('a' + i % 26));
  undo_step_end();
}

}  // namespace

int main() {
  fill_the_song();
  undo_history_clear();
  const size_t heap_before = heap_in_use();
  const auto start = Clock::now();
  for (int i = 0; i < 200; ++i) one_step(i);
  const double step_us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 200;
  const size_t heap_after = heap_in_use();
  std::printf("200 steps of a full %d-note song: history %.2f MB (%zu bytes), heap grew %.2f MB; room %.2f MB\n",
              song_capacity(), static_cast<double>(undo_history_bytes()) / 1048576.0, undo_history_bytes(),
              static_cast<double>(heap_after - heap_before) / 1048576.0,
              static_cast<double>(UNDO_HISTORY_BYTES_MAX) / 1048576.0);
  std::printf("a step taken in %.1f us\n", step_us);

  const auto undo_start = Clock::now();
  int undone = 0;
  while (undo_last_step()) ++undone;
  const double undo_us = std::chrono::duration<double, std::micro>(Clock::now() - undo_start).count() / undone;
  std::printf("%d steps undone, %.1f us each\n", undone, undo_us);

  undo_history_clear();
  for (int i = 0; i < 2000; ++i) one_step(i);
  std::printf("steps held when the room is full: %zu (history %.2f MB, heap %.2f MB above the start)\n",
              undo_steps_held(), static_cast<double>(undo_history_bytes()) / 1048576.0,
              static_cast<double>(heap_in_use() - heap_before) / 1048576.0);
  undo_history_clear();
  return 0;
}
