// SPDX-License-Identifier: MIT
#include "platform/audio/private/tone_queue.hpp"

#include <algorithm>

// Each count is written by one thread only. A slot is written by the speaker
// before tones_pushed_ says it is there (release), and read by the callback
// before tones_done_ gives it back (release). frames_done_ and frames_pushed_
// are sequentially consistent: the speaker sets what it waits for and then
// looks at the counts, the callback moves the counts and then looks at what
// the speaker waits for, and one of the two always sees the other.

bool ToneQueue::push(uint16_t freq_hz, int64_t frames) {
  const uint64_t tones = tones_pushed_.load(std::memory_order_relaxed);
  if (tones - tones_done_.load(std::memory_order_acquire) >= CAPACITY) return false;
  const uint64_t end = frames_pushed_.load(std::memory_order_relaxed) + static_cast<uint64_t>(frames);
  entries_[tones % CAPACITY] = Entry{freq_hz, end};
  frames_pushed_.store(end);
  tones_pushed_.store(tones + 1, std::memory_order_release);
  return true;
}

void ToneQueue::drop() { dropped_to_.store(frames_pushed_.load(std::memory_order_relaxed)); }

int64_t ToneQueue::frames_left() const {
  // Read before what was pushed, these never run ahead of it.
  const uint64_t done = std::max(frames_done_.load(), dropped_to_.load());
  const uint64_t pushed = frames_pushed_.load();
  return pushed > done ? static_cast<int64_t>(pushed - done) : 0;
}

ToneQueue::Piece ToneQueue::front() {
  uint64_t tones = tones_done_.load(std::memory_order_relaxed);
  const uint64_t pushed = tones_pushed_.load(std::memory_order_acquire);
  const uint64_t dropped = dropped_to_.load();
  uint64_t frames = frames_done_.load(std::memory_order_relaxed);
  Piece piece;
  for (; tones != pushed; ++tones) {
    const Entry& entry = entries_[tones % CAPACITY];
    // A drop always falls between two tones: the dropped ones end by it.
    if (entry.end > dropped) {
      piece = Piece{entry.freq_hz, static_cast<int64_t>(entry.end - frames)};
      break;
    }
    frames = entry.end;
  }
  if (tones != tones_done_.load(std::memory_order_relaxed)) {
    frames_done_.store(frames);
    tones_done_.store(tones, std::memory_order_release);
  }
  return piece;
}

void ToneQueue::played(int64_t count) {
  const uint64_t tones = tones_done_.load(std::memory_order_relaxed);
  const uint64_t frames = frames_done_.load(std::memory_order_relaxed) + static_cast<uint64_t>(count);
  frames_done_.store(frames);
  if (frames == entries_[tones % CAPACITY].end) tones_done_.store(tones + 1, std::memory_order_release);
}
