// SPDX-License-Identifier: MIT
#pragma once
// The hand-off of tones from the speaker (on the program's thread) to SDL's
// callback (on SDL's thread of the device): one writer, one reader, and no
// lock between them. The callback runs at a higher priority than the program
// and must never wait for a thread that the machine holds back; the queue is
// all it shares with the speaker. Whether the device is open, resting or given
// up is kept elsewhere: the queue only moves tones.
#include <array>
#include <atomic>
#include <cstdint>

class ToneQueue {
 public:
  // Tones waiting at once. The speaker queues a tone and then waits until
  // only a few milliseconds of sound are left (at most half a second, when
  // it feeds far ahead), and a tone lasts at least a tick.
  static constexpr int CAPACITY = 64;

  // --- The speaker's side ---
  // Queues a tone of `frames` frames (more than 0); false when CAPACITY tones
  // are waiting already.
  bool push(uint16_t freq_hz, int64_t frames);
  // What is queued is no longer to be played: it counts as gone at once, and
  // the callback passes over it the next time it looks.
  void drop();
  // Frames of the tones queued that have been neither played nor dropped.
  // Read from any thread; exact on the speaker's.
  int64_t frames_left() const;
  bool empty() const { return frames_left() == 0; }

  // --- The callback's side ---
  // The tone to play now and how many of its frames are left; 0 frames when
  // nothing is queued.
  struct Piece {
    uint16_t freq_hz = 0;
    int64_t frames = 0;
  };
  Piece front();
  // `frames` frames (at most Piece::frames) of the front tone have been played.
  void played(int64_t frames);

 private:
  struct Entry {
    uint16_t freq_hz = 0;
    uint64_t end = 0;  // the frames queued in all, up to the end of this tone
  };
  std::array<Entry, CAPACITY> entries_{};
  // Counts that only grow. The speaker writes the first two and dropped_to_,
  // the callback the other two.
  std::atomic<uint64_t> tones_pushed_{0};
  std::atomic<uint64_t> frames_pushed_{0};
  std::atomic<uint64_t> dropped_to_{0};  // frames pushed when the queue was last dropped
  std::atomic<uint64_t> tones_done_{0};  // tones played to the end or passed over
  std::atomic<uint64_t> frames_done_{0};  // frames played or passed over
};
