// SPDX-License-Identifier: MIT
#include "platform/audio/private/device_feed.hpp"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace {

// The priority SDL's thread of the device asks for, where the system grants
// it: above ordinary programs, so a busy machine does not make it late.
constexpr int DEVICE_THREAD_PRIORITY = 10;

AudioClock::duration buffer_time(int frames) {
  return std::chrono::duration_cast<AudioClock::duration>(
      std::chrono::duration<double>(1.0 * frames / SYNTH_SAMPLE_RATE));
}

}  // namespace

Progress::Progress() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Progress::~Progress() {
  if (fd_ >= 0) close(fd_);
}

void Progress::tell() {
  const uint64_t one = 1;
  (void)!write(fd_, &one, sizeof one);
}

void Progress::drain() {
  uint64_t count = 0;
  (void)!read(fd_, &count, sizeof count);
}

bool Progress::wait_until(AudioClock::time_point until) {
  pollfd ready{fd_, POLLIN, 0};
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - AudioClock::now()).count();
  const int got = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
  drain();
  return got != 0;
}

void DeviceFeed::opened(AudioClock::time_point now) {
  buffers_since_open = 0;
  late_since_open = 0;
  last_taken = last_sound = now.time_since_epoch().count();
}

void SDLCALL device_callback(void* userdata, Uint8* stream, int length) {
  DeviceFeed& feed = *static_cast<DeviceFeed*>(userdata);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int frames = length / static_cast<int>(sizeof(int16_t));
  const auto now = AudioClock::now();
  if (feed.buffers_since_open.fetch_add(1, std::memory_order_relaxed) == 0) {
    // SDL asks for a high priority for this thread; ask for real time, in
    // case the system grants it (it keeps SDL's otherwise).
    sched_param param{};
    param.sched_priority = DEVICE_THREAD_PRIORITY;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  } else if (now - audio_time(feed.last_taken) > 2 * buffer_time(feed.buffer_frames)) {
    feed.late_since_open.fetch_add(1, std::memory_order_relaxed);
  }
  int done = 0;
  while (done < frames) {
    const ToneQueue::Piece next = feed.queue.front();
    if (next.frames == 0) break;
    const int piece = static_cast<int>(std::min<int64_t>(next.frames, frames - done));
    feed.synth->render_frames(next.freq_hz, piece, out + done);
    feed.queue.played(piece);
    done += piece;
  }
  // Nothing more to play: silence, into which the last tone fades.
  feed.synth->render_frames(0, frames - done, out + done);
  feed.last_taken = now.time_since_epoch().count();
  if (done > 0) feed.last_sound = now.time_since_epoch().count();
  const uint64_t taken = feed.frames_taken.fetch_add(static_cast<uint64_t>(frames)) + static_cast<uint64_t>(frames);
  if (feed.queue.frames_left() <= feed.wake_at_left || taken >= feed.wake_at_taken) feed.progress.tell();
  if constexpr (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
    for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(SDL_SwapLE16(static_cast<Uint16>(out[i])));
  }
}
