// SPDX-License-Identifier: MIT
// The speaker on the program's thread: asks the keeper for the device, hands
// each tone to the queue, and waits until the tone has nearly sounded, the
// device has gone, or the program is asked to end.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "console/ending.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/private/device_hooks.hpp"
#include "platform/audio/private/device_link.hpp"
#include "platform/audio/private/leaving.hpp"
#include "platform/audio/private/quiet_errors.hpp"
#include "platform/audio/silent_speaker.hpp"

namespace {

// tone() returns when no more than this is left to hand to the device (about
// 10 ms): the tone has nearly sounded, and the next one is queued before the
// device runs dry even when the program waits a few milliseconds for the
// processor.
constexpr int64_t QUEUE_AHEAD_FRAMES = 512;
// The most that feed_ahead() lets tone() run ahead of the sound: half a
// second, far longer than a busy machine holds a program back.
constexpr int64_t FEED_AHEAD_MOST_FRAMES = 50 * SYNTH_FRAMES_PER_TICK;
// So a tone, a tick at least, never finds the queue full.
static_assert(FEED_AHEAD_MOST_FRAMES / SYNTH_FRAMES_PER_TICK + 2 < ToneQueue::CAPACITY);
// Frames handed to the device after the last tone before it is closed at the
// end: the fade-out and what the device itself still holds get played.
constexpr uint64_t CLOSING_FRAMES = 2048;
// How long the end of the program waits for the device to close when an
// ending signal asked for it to end at once.
constexpr std::chrono::milliseconds CLOSING_IN_HASTE{250};

// How often a tone that can be stopped asks whether to go on: a stop is
// heard within this.
constexpr std::chrono::milliseconds STOP_CHECK{20};

enum class Outcome { played, gone, ending, stopped };

class SdlSpeaker final : public DeviceSpeaker {
 public:
  SdlSpeaker(std::unique_ptr<Speaker> after_device, SoundDeviceTimes times)
      : link_(std::make_shared<DeviceLink>(times)), after_device_(std::move(after_device)) {}
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void prepare() override;
  void tone(uint16_t freq_hz, uint16_t duration_ticks) override { sound(freq_hz, duration_ticks, nullptr); }
  // Queued whole as tone() queues it, so that it sounds as one; a stop
  // drops what is left of it, faded out.
  bool tone_while(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)()) override {
    return sound(freq_hz, duration_ticks, keep_going);
  }
  bool silent() override;
  uint16_t feed_ahead(uint16_t ticks) override {
    ahead_ = std::clamp<int64_t>(int64_t{ticks} * SYNTH_FRAMES_PER_TICK, QUEUE_AHEAD_FRAMES, FEED_AHEAD_MOST_FRAMES);
    return static_cast<uint16_t>(ahead_ / SYNTH_FRAMES_PER_TICK);
  }

  // Opens the device now and waits for it; false when none opens.
  bool open_now();
  void stop_device();
  DeviceStatus status();

 private:
  // The tone, keep_going asked while it sounds when there is one.
  bool sound(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)());
  void ask_open(std::unique_lock<std::mutex>& lock);
  // Waits, until `until`, for the keeper to change the device's state or,
  // when asked, for the device to bring the queue down to `left` frames or
  // to have taken `taken` frames in all.
  Waited wait_for_progress(std::unique_lock<std::mutex>& lock, AudioClock::time_point until, int64_t left = -1,
                           uint64_t taken = UINT64_MAX);
  // Waits until the device is open; gone when it will not be.
  Outcome wait_for_open(std::unique_lock<std::mutex>& lock);
  // Waits until the device has taken all but `ahead` frames of the queue,
  // or until keep_going, when there is one, says to stop.
  Outcome wait_for_device(std::unique_lock<std::mutex>& lock, int64_t ahead, bool (*keep_going)() = nullptr);
  void give_up(std::unique_lock<std::mutex>& lock);
  // Nothing taken for that long: the device has gone away.
  bool device_silent_too_long() const {
    return AudioClock::now() >= audio_time(link_->feed.last_taken) + link_->times.give_up;
  }

  std::shared_ptr<DeviceLink> link_;
  std::unique_ptr<Speaker> after_device_;  // keeps the time without a device
  int64_t ahead_ = QUEUE_AHEAD_FRAMES;     // what tone() leaves queued when it returns
};

void SdlSpeaker::ask_open(std::unique_lock<std::mutex>&) {
  DeviceLink& link = *link_;
  if (link.state != DeviceState::closed || link.open_asked) return;
  link.open_asked = true;
  link.asked_at = AudioClock::now();
  if (!link.keeper_running) {
    link.keeper_running = true;
    std::thread(keep_device, link_).detach();
  }
  link.keeper_wake.notify_one();
}

void SdlSpeaker::prepare() {
  std::unique_lock lock(link_->mutex);
  ask_open(lock);
}

Waited SdlSpeaker::wait_for_progress(std::unique_lock<std::mutex>& lock, AudioClock::time_point until, int64_t left,
                                     uint64_t taken) {
  DeviceLink& link = *link_;
  DeviceFeed& feed = link.feed;
  link.speaker_waiting = true;
  feed.wake_at_left = left;
  feed.wake_at_taken = taken;
  lock.unlock();
  // The callback may have brought what is waited for since the caller
  // looked, before it could see what is waited for.
  const bool come = feed.queue.frames_left() <= left || feed.frames_taken >= taken;
  const Waited waited = come ? Waited::ready : ending_wait(feed.progress.fd(), POLLIN, until);
  feed.progress.drain();
  lock.lock();
  link.speaker_waiting = false;
  feed.wake_at_left = -1;
  feed.wake_at_taken = UINT64_MAX;
  return waited;
}

Outcome SdlSpeaker::wait_for_open(std::unique_lock<std::mutex>& lock) {
  DeviceLink& link = *link_;
  const auto closing_limit = AudioClock::now() + link.times.give_up;
  for (;;) {
    AudioClock::time_point limit = closing_limit;
    switch (link.state) {
      case DeviceState::open:
        return Outcome::played;
      case DeviceState::none:
        return Outcome::gone;
      case DeviceState::closed:
        ask_open(lock);
        limit = link.asked_at + link.times.give_up;
        break;
      case DeviceState::opening:
        limit = link.asked_at + link.times.give_up;
        break;
      case DeviceState::closing:
        break;
    }
    const Waited waited = wait_for_progress(lock, limit);
    if (waited == Waited::ending) return Outcome::ending;
    const bool waiting_still = link.state == DeviceState::opening || link.state == DeviceState::closing ||
                               (link.state == DeviceState::closed && link.open_asked);
    if (waiting_still && AudioClock::now() >= limit) {
      // Stuck in its driver (a sound server that never answers, a file
      // nobody reads): the keeper closes it should it ever open.
      give_up(lock);
      return Outcome::gone;
    }
  }
}

Outcome SdlSpeaker::wait_for_device(std::unique_lock<std::mutex>& lock, int64_t ahead, bool (*keep_going)()) {
  DeviceLink& link = *link_;
  while (link.feed.queue.frames_left() > ahead) {
    if (link.state != DeviceState::open) return Outcome::gone;
    AudioClock::time_point until = audio_time(link.feed.last_taken) + link.times.give_up;
    if (keep_going != nullptr) until = std::min(until, AudioClock::now() + STOP_CHECK);
    const Waited waited = wait_for_progress(lock, until, ahead);
    if (waited == Waited::ending) return Outcome::ending;
    if (keep_going != nullptr) {
      // Asked without the lock: it reads the keyboard.
      lock.unlock();
      const bool going = keep_going();
      lock.lock();
      if (!going) return Outcome::stopped;
    }
    if (device_silent_too_long()) return Outcome::gone;
  }
  return Outcome::played;
}

void SdlSpeaker::give_up(std::unique_lock<std::mutex>&) {
  DeviceLink& link = *link_;
  if (link.keeper_in_driver || link.device != 0) audio_mark_abandoned();
  if (link.keeper_in_driver) errors_restore();  // the driver may never return to do it
  link.state = DeviceState::none;
  link.feed.queue.drop();
  link.keeper_wake.notify_one();
}

bool SdlSpeaker::sound(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)()) {
  end_if_asked();  // between tones too, the program ends at once
  if (keep_going != nullptr && !keep_going()) return false;
  if (duration_ticks == 0) return true;
  DeviceLink& link = *link_;
  std::unique_lock lock(link.mutex);
  Outcome outcome = wait_for_open(lock);
  if (outcome == Outcome::played) {
    const int64_t frames = static_cast<int64_t>(duration_ticks) * SYNTH_FRAMES_PER_TICK;
    // Never full (see FEED_AHEAD_MOST_FRAMES); were it so, the device is not
    // taking sound.
    outcome = link.feed.queue.push(freq_hz, frames) ? wait_for_device(lock, ahead_, keep_going) : Outcome::gone;
    if (outcome == Outcome::gone) {
      // What was queued is still owed as time, in silence, from when the
      // device last took sound: the time spent waiting for it since has
      // passed already. This tone's time is kept here, not a second time.
      const auto owed = std::chrono::microseconds(link.feed.queue.frames_left() * 1'000'000 / SYNTH_SAMPLE_RATE);
      const auto until = audio_time(link.feed.last_taken) + owed;
      give_up(lock);
      lock.unlock();
      ending_sleep_until(until);
      return true;
    }
  }
  if (outcome == Outcome::stopped) {
    link.feed.queue.drop();  // the sound stops now, fading out
    return false;
  }
  if (outcome == Outcome::ending) {
    link.feed.queue.drop();  // the sound stops now, fading out
    lock.unlock();
    end_if_asked();
  }
  if (outcome == Outcome::gone) {
    lock.unlock();
    if (keep_going != nullptr) return after_device_->tone_while(freq_hz, duration_ticks, keep_going);
    after_device_->tone(freq_hz, duration_ticks);
  }
  return true;
}

bool SdlSpeaker::silent() {
  std::lock_guard lock(link_->mutex);
  return link_->state == DeviceState::none;
}

SdlSpeaker::~SdlSpeaker() {
  DeviceLink& link = *link_;
  std::unique_lock lock(link.mutex);
  if (!link.keeper_running) return;
  if (link.state == DeviceState::open && ending_signal() == 0) {
    // Let the queue, the fade-out and the device's own buffer play out.
    Outcome outcome = wait_for_device(lock, 0);
    const uint64_t last = link.feed.frames_taken + CLOSING_FRAMES;
    while (outcome == Outcome::played && link.feed.frames_taken < last) {
      const auto limit = audio_time(link.feed.last_taken) + link.times.give_up;
      if (wait_for_progress(lock, limit, -1, last) == Waited::ending) {
        outcome = Outcome::ending;
      } else if (device_silent_too_long()) {
        outcome = Outcome::gone;
      }
    }
    if (outcome == Outcome::gone && link.state == DeviceState::open) give_up(lock);
  }
  link.feed.queue.drop();
  const bool stuck = link.stuck_in_driver();
  link.finish = true;
  link.keeper_wake.notify_one();
  // A device closes at once: it is waited for, but not one stuck in its
  // driver, nor beyond a moment when the program was asked to end.
  if (!stuck) {
    const auto limit = AudioClock::now() + (ending_signal() != 0 ? CLOSING_IN_HASTE : link.times.give_up);
    while (!link.keeper_done) {
      lock.unlock();
      const bool told = link.feed.progress.wait_until(limit);
      lock.lock();
      if (!told) break;
    }
  }
  if (!link.keeper_done) {
    audio_mark_abandoned();
    errors_restore();  // the driver may never return to do it
  }
}

bool SdlSpeaker::open_now() {
  std::unique_lock lock(link_->mutex);
  return wait_for_open(lock) == Outcome::played;
}

void SdlSpeaker::stop_device() {
  std::unique_lock lock(link_->mutex);
  if (link_->state != DeviceState::open || link_->device == 0) return;
  const SDL_AudioDeviceID device = link_->device;
  lock.unlock();  // SDL may be stuck in its driver, which pausing waits for
  link_->sdl->PauseAudioDevice(device, 1);
}

DeviceStatus SdlSpeaker::status() {
  std::lock_guard lock(link_->mutex);
  return DeviceStatus{link_->state == DeviceState::open, link_->buffer_frames(), link_->feed.buffers_since_open,
                      link_->feed.late_since_open, link_->feed.queue.frames_left()};
}

}  // namespace

std::unique_ptr<DeviceSpeaker> audio_open(std::unique_ptr<Speaker> after_device, SoundDeviceTimes times) {
  return std::make_unique<SdlSpeaker>(std::move(after_device), times);
}

std::unique_ptr<DeviceSpeaker> audio_open(SoundDeviceTimes times) {
  return audio_open(std::make_unique<TimedSilentSpeaker>(), times);
}

std::unique_ptr<DeviceSpeaker> audio_open_device(std::unique_ptr<Speaker> after_device, SoundDeviceTimes times) {
  auto speaker = std::make_unique<SdlSpeaker>(std::move(after_device), times);
  if (!speaker->open_now()) return nullptr;
  return speaker;
}

std::unique_ptr<DeviceSpeaker> audio_open_device(SoundDeviceTimes times) {
  return audio_open_device(std::make_unique<TimedSilentSpeaker>(), times);
}

void audio_device_stop(DeviceSpeaker& speaker) {
  if (auto* device = dynamic_cast<SdlSpeaker*>(&speaker)) device->stop_device();
}

DeviceStatus audio_device_status(DeviceSpeaker& speaker) {
  auto* device = dynamic_cast<SdlSpeaker*>(&speaker);
  return device != nullptr ? device->status() : DeviceStatus{};
}
