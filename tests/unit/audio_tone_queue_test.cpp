// SPDX-License-Identifier: MIT
// The queue that hands tones from the speaker to SDL's callback: tones come
// out whole and in order however the callback cuts its buffers, a drop
// counts at once and is passed over, and a full queue refuses a tone. The
// threaded cases run the speaker's side and the callback's side at once, as
// the program does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "platform/audio/private/tone_queue.hpp"

namespace {

using Piece = ToneQueue::Piece;

bool same(Piece a, Piece b) { return a.freq_hz == b.freq_hz && a.frames == b.frames; }

TEST(ToneQueue, TonesComeOutInOrderPieceByPiece) {
  ToneQueue q;
  EXPECT_TRUE(same(q.front(), Piece{}));
  ASSERT_TRUE(q.push(440, 100));
  ASSERT_TRUE(q.push(30000, 50));
  EXPECT_EQ(q.frames_left(), 150);
  EXPECT_TRUE(same(q.front(), Piece{440, 100}));
  q.played(60);
  EXPECT_EQ(q.frames_left(), 90);
  EXPECT_TRUE(same(q.front(), Piece{440, 40}));
  q.played(40);
  EXPECT_TRUE(same(q.front(), Piece{30000, 50}));
  q.played(50);
  EXPECT_TRUE(q.empty());
  EXPECT_TRUE(same(q.front(), Piece{}));
}

TEST(ToneQueue, ADropCountsAtOnceAndIsPassedOver) {
  ToneQueue q;
  ASSERT_TRUE(q.push(440, 100));
  ASSERT_TRUE(q.push(494, 100));
  q.front();
  q.played(30);
  q.drop();
  // Gone for the speaker before the callback has looked again.
  EXPECT_EQ(q.frames_left(), 0);
  ASSERT_TRUE(q.push(523, 70));
  EXPECT_EQ(q.frames_left(), 70);
  // The callback goes on with the tone queued after the drop, whole.
  EXPECT_TRUE(same(q.front(), Piece{523, 70}));
  q.played(70);
  EXPECT_TRUE(same(q.front(), Piece{}));
  EXPECT_EQ(q.frames_left(), 0);
}

TEST(ToneQueue, ADropWithNothingQueuedLeavesLaterTonesAlone) {
  ToneQueue q;
  q.drop();
  ASSERT_TRUE(q.push(440, 10));
  EXPECT_TRUE(same(q.front(), Piece{440, 10}));
}

TEST(ToneQueue, AFullQueueRefusesUntilATonePlaysOut) {
  ToneQueue q;
  for (int i = 0; i < ToneQueue::CAPACITY; ++i) ASSERT_TRUE(q.push(static_cast<uint16_t>(100 + i), 5)) << i;
  EXPECT_FALSE(q.push(999, 5));
  EXPECT_EQ(q.frames_left(), 5 * ToneQueue::CAPACITY);
  EXPECT_TRUE(same(q.front(), Piece{100, 5}));
  q.played(4);
  EXPECT_FALSE(q.push(999, 5));  // the first tone still holds its place
  q.played(1);
  EXPECT_TRUE(q.push(999, 5));
  // Round the ring: the order holds.
  for (int i = 1; i < ToneQueue::CAPACITY; ++i) {
    ASSERT_TRUE(same(q.front(), Piece{static_cast<uint16_t>(100 + i), 5})) << i;
    q.played(5);
  }
  EXPECT_TRUE(same(q.front(), Piece{999, 5}));
}

// The speaker pushes many tones of many lengths while the callback takes
// buffers of odd sizes on another thread: every frame of every tone comes
// out, in order, none twice.
TEST(ToneQueue, BothSidesAtOnceLoseAndRepeatNothing) {
  constexpr int TONES = 20000;
  ToneQueue q;
  std::vector<int64_t> lengths(TONES);
  std::mt19937 random(7);
  for (auto& n : lengths) n = std::uniform_int_distribution<int64_t>(1, 700)(random);
  std::atomic<bool> pushed_all{false};
  std::vector<int64_t> heard(TONES, 0);  // frames played of each tone, by its frequency
  std::vector<int> order;
  std::thread device([&] {
    std::mt19937 sizes(11);
    for (;;) {
      const bool last_look = pushed_all;
      int64_t buffer = std::uniform_int_distribution<int64_t>(1, 300)(sizes);
      bool any = false;
      while (buffer > 0) {
        const Piece next = q.front();
        if (next.frames == 0) break;
        any = true;
        const int64_t piece = std::min(next.frames, buffer);
        const int tone = next.freq_hz - 1;
        if (order.empty() || order.back() != tone) order.push_back(tone);
        heard[static_cast<size_t>(tone)] += piece;
        q.played(piece);
        buffer -= piece;
      }
      if (last_look && !any) return;
    }
  });
  for (int i = 0; i < TONES; ++i) {
    // The frequency names the tone (1 to TONES).
    while (!q.push(static_cast<uint16_t>(i + 1), lengths[static_cast<size_t>(i)])) std::this_thread::yield();
  }
  pushed_all = true;
  device.join();
  EXPECT_EQ(q.frames_left(), 0);
  ASSERT_EQ(order.size(), static_cast<size_t>(TONES));
  for (int i = 0; i < TONES; ++i) {
    ASSERT_EQ(order[static_cast<size_t>(i)], i);
    ASSERT_EQ(heard[static_cast<size_t>(i)], lengths[static_cast<size_t>(i)]) << "tone " << i;
  }
}

// Drops while the callback plays: what was queued before a drop counts as
// gone at once and is cut short, and what is queued after it plays whole.
TEST(ToneQueue, DropsWhileTheCallbackPlays) {
  constexpr int ROUNDS = 3000;
  ToneQueue q;
  std::atomic<bool> done{false};
  std::vector<int64_t> heard(ROUNDS * 2 + 2, 0);
  std::thread device([&] {
    for (;;) {
      const bool last_look = done;
      const Piece next = q.front();
      if (next.frames == 0) {
        if (last_look) return;
        std::this_thread::yield();
        continue;
      }
      const int64_t piece = std::min<int64_t>(next.frames, 37);
      heard[next.freq_hz] += piece;
      q.played(piece);
    }
  });
  for (int round = 0; round < ROUNDS; ++round) {
    const auto dropped = static_cast<uint16_t>(2 * round + 1), kept = static_cast<uint16_t>(2 * round + 2);
    while (!q.push(dropped, 500)) std::this_thread::yield();
    q.drop();
    EXPECT_EQ(q.frames_left(), 0);
    while (!q.push(kept, 100)) std::this_thread::yield();
    EXPECT_LE(q.frames_left(), 100);
    // Played out before the next drop, which would take it too.
    while (!q.empty()) std::this_thread::yield();
  }
  done = true;
  device.join();
  for (int round = 0; round < ROUNDS; ++round) {
    EXPECT_LE(heard[static_cast<size_t>(2 * round + 1)], 500) << round;
    ASSERT_EQ(heard[static_cast<size_t>(2 * round + 2)], 100) << round;
  }
}

}  // namespace
