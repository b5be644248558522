// SPDX-License-Identifier: MIT
#include "platform/audio/audio.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "console/ending.hpp"
#include "platform/audio/private/sdl_audio_calls.hpp"
#include "platform/audio/silent_speaker.hpp"
#include "sound/synth.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// 128 frames, 2.7 ms: a key's note is in the buffer the device asks for
// next and reaches the speaker one buffer later, well within 10 ms. A device
// that does not keep up with buffers that small (its callbacks come more
// than a buffer late, the device running dry and the sound breaking, more
// than once in LATE_TOLERATED_PER buffers) is opened with 256 frames the
// next time, 5.3 ms: a little later to the ear, but whole. A callback late
// once in a long while is the machine pausing every thread for a moment,
// which buffers twice as large do not hide either.
constexpr int SHORT_BUFFER_FRAMES = 128;
constexpr int SAFE_BUFFER_FRAMES = 256;
constexpr uint64_t LATE_TOLERATED_PER = 1000;
// tone() returns when no more than this is left to hand to the device (about
// 10 ms): the tone has nearly sounded, and the next one is queued before the
// device runs dry even when the program waits a few milliseconds for the
// processor.
constexpr int64_t QUEUE_AHEAD_FRAMES = 512;
// Frames handed to the device after the last tone before it is closed at the
// end: the fade-out and what the device itself still holds get played.
constexpr uint64_t CLOSING_FRAMES = 2048;
// The priority SDL's thread of the device asks for, where the system grants
// it: above ordinary programs, so a busy machine does not make it late.
constexpr int DEVICE_THREAD_PRIORITY = 10;
// How long the end of the program waits for the device to close when an
// ending signal asked for it to end at once.
constexpr std::chrono::milliseconds CLOSING_IN_HASTE{250};

// SDL and the sound libraries under it may print to the error stream while a
// device is opened or closed. The program's screen must never show that, so
// the stream points to nowhere for the duration. An open stuck in its driver
// may never return: the speaker then gives the stream back itself.
std::mutex errors_mutex;  // guards errors_saved
int errors_saved = -1;    // the error stream while it points to nowhere

void silence_errors() {
  std::lock_guard lock(errors_mutex);
  if (errors_saved >= 0) return;
  std::fflush(stderr);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  errors_saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (errors_saved >= 0) dup2(null, STDERR_FILENO);
  close(null);
}

void restore_errors() {
  std::lock_guard lock(errors_mutex);
  if (errors_saved < 0) return;
  std::fflush(stderr);
  dup2(errors_saved, STDERR_FILENO);
  close(errors_saved);
  errors_saved = -1;
}

class ErrorsSilenced {
 public:
  ErrorsSilenced() { silence_errors(); }
  ~ErrorsSilenced() { restore_errors(); }
  ErrorsSilenced(const ErrorsSilenced&) = delete;
  ErrorsSilenced& operator=(const ErrorsSilenced&) = delete;
};

void SDLCALL discard_log(void*, int, SDL_LogPriority, const char*) {}

struct QueuedTone {
  uint16_t freq_hz;
  int64_t frames_left;
};

// Set once a device is left to its driver; never cleared.
std::atomic<bool> device_abandoned{false};

enum class DeviceState {
  closed,   // not open: at start, and after a rest
  opening,  // the keeper is opening it
  open,     // SDL calls back for sound
  closing,  // the keeper is closing it after a rest
  none,     // none could be opened, or it stopped taking sound: silence for the rest of the run
};

// What the speaker (on the program's thread), the keeper of the device (a
// thread of its own, which makes every SDL call, so that none of them can
// hold up the program) and SDL's callback share. The keeper holds it too, so
// it outlives a speaker whose device is stuck in its driver.
struct DeviceLink {
  explicit DeviceLink(SoundDeviceTimes t) : times(t), progress_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~DeviceLink() {
    if (progress_fd >= 0) close(progress_fd);
  }
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  const SoundDeviceTimes times;
  const int progress_fd;  // readable when something the speaker waits for has changed
  // Used by SDL's callback only; made by the keeper before the device first
  // opens (its tables take a moment to compute, which the first screen does
  // not wait for).
  std::unique_ptr<SquareSynth> synth;

  std::mutex mutex;                     // guards everything below
  std::condition_variable keeper_wake;  // something for the keeper to do
  DeviceState state = DeviceState::closed;
  bool open_asked = false;              // the speaker wants the device open
  bool finish = false;                  // the speaker is gone: close the device and stop
  bool keeper_running = false;         // the keeper's thread has been started
  bool keeper_done = false;             // it has closed what it opened and stopped
  bool keeper_in_driver = false;        // it is opening or closing the device, which may never return
  Clock::time_point in_driver_since{};  // since when
  const SdlAudioCalls* sdl = nullptr;   // once the keeper has loaded SDL
  SDL_AudioDeviceID device = 0;
  Clock::time_point asked_at{};         // when the device was last asked to open
  std::deque<QueuedTone> queue;         // tones not yet handed to the device
  int64_t frames_queued = 0;            // their frames left
  uint64_t frames_taken = 0;            // frames handed to the device so far
  Clock::time_point last_taken{};       // when the device last took a buffer
  Clock::time_point last_sound{};       // when the device last took a tone's frames (or opened)
  bool speaker_waiting = false;         // the speaker waits for the device or the keeper
  // The callback wakes the speaker only once what it waits for has come:
  // the queue down to this many frames, or this many frames taken in all.
  int64_t wake_at_queued = -1;
  uint64_t wake_at_taken = UINT64_MAX;
  int buffer_frames = SHORT_BUFFER_FRAMES;  // of the device, open or next opened
  uint64_t buffers_since_open = 0;      // callbacks of the device as now open
  uint64_t late_since_open = 0;         // of them, those more than a buffer late
  bool ran_dry = false;                 // it did not keep up: open with safe buffers next time

  void wake_speaker() {
    const uint64_t one = 1;
    (void)!write(progress_fd, &one, sizeof one);
  }
  void drain_progress() {
    uint64_t count = 0;
    (void)!read(progress_fd, &count, sizeof count);
  }
  // Waits, with the lock let go, for progress until `until`; false when
  // the time is up. Endings do not cut it short.
  bool wait_unlocked(std::unique_lock<std::mutex>& lock, Clock::time_point until) {
    lock.unlock();
    pollfd ready{progress_fd, POLLIN, 0};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    const int got = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
    drain_progress();
    lock.lock();
    return got != 0;
  }
  void drop_queue() {
    queue.clear();
    frames_queued = 0;
  }
  // The keeper runs an open or close of the device with the lock let go.
  template <typename Call>
  auto in_driver(std::unique_lock<std::mutex>& lock, Call call) {
    keeper_in_driver = true;
    in_driver_since = Clock::now();
    struct Relock {
      DeviceLink& link;
      std::unique_lock<std::mutex>& lock;
      ~Relock() {
        lock.lock();
        link.keeper_in_driver = false;
      }
    } relock{*this, lock};
    lock.unlock();
    return call();
  }
  // The keeper has been opening or closing the device for longer than any
  // device takes: its driver is stuck.
  bool stuck_in_driver() const { return keeper_in_driver && Clock::now() >= in_driver_since + times.give_up; }
};

Clock::duration buffer_time(int frames) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 * frames / SYNTH_SAMPLE_RATE));
}

void SDLCALL fill_callback(void* userdata, Uint8* stream, int length) {
  DeviceLink& link = *static_cast<DeviceLink*>(userdata);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int frames = length / static_cast<int>(sizeof(int16_t));
  {
    std::lock_guard lock(link.mutex);
    const auto now = Clock::now();
    if (link.buffers_since_open++ == 0) {
      // SDL asks for a high priority for this thread; ask for real time, in
      // case the system grants it (it keeps SDL's otherwise).
      sched_param param{};
      param.sched_priority = DEVICE_THREAD_PRIORITY;
      pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    } else if (now - link.last_taken > 2 * buffer_time(link.buffer_frames)) {
      ++link.late_since_open;
    }
    int done = 0;
    while (done < frames && !link.queue.empty()) {
      QueuedTone& next = link.queue.front();
      const int piece = static_cast<int>(std::min<int64_t>(next.frames_left, frames - done));
      link.synth->render_frames(next.freq_hz, piece, out + done);
      done += piece;
      next.frames_left -= piece;
      link.frames_queued -= piece;
      if (next.frames_left == 0) link.queue.pop_front();
    }
    // Nothing more to play: silence, into which the last tone fades.
    link.synth->render_frames(0, frames - done, out + done);
    link.frames_taken += static_cast<uint64_t>(frames);
    link.last_taken = now;
    if (done > 0) link.last_sound = link.last_taken;
    if (link.frames_queued <= link.wake_at_queued || link.frames_taken >= link.wake_at_taken) {
      link.wake_speaker();
    }
  }
  if constexpr (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
    for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(SDL_SwapLE16(static_cast<Uint16>(out[i])));
  }
}

// --- The keeper's SDL calls (its thread only) ------------------------------

SDL_AudioDeviceID open_device(DeviceLink& link, int buffer_frames) {
  if (!link.synth) link.synth = std::make_unique<SquareSynth>();
  ErrorsSilenced quiet;
  const SdlAudioCalls* sdl = sdl_audio_calls();
  if (sdl == nullptr) return 0;
  {
    std::lock_guard lock(link.mutex);
    link.sdl = sdl;
  }
  // The program's own handlers end it on SIGINT and SIGTERM; SDL's would
  // only post a quit event that nothing reads.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The desktop's mixer lists the stream under the program's name instead of
  // "SDL Application"; the user's SDL_AUDIO_DEVICE_* variables still win.
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, AUDIO_APP_NAME);
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, AUDIO_STREAM_NAME);
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "Music");
  sdl->LogSetOutputFunction(discard_log, nullptr);
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = SYNTH_SAMPLE_RATE;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  want.samples = static_cast<Uint16>(buffer_frames);
  want.callback = fill_callback;
  want.userdata = &link;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts if the hardware differs, so what is
  // played (and recorded) is always this format.
  const SDL_AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  std::lock_guard lock(link.mutex);
  link.buffer_frames = have.samples;
  link.buffers_since_open = 0;
  link.late_since_open = 0;
  return device;
}

void close_device(const SdlAudioCalls& sdl, SDL_AudioDeviceID device) {
  ErrorsSilenced quiet;
  sdl.CloseAudioDevice(device);
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

// The keeper: opens the device when asked, closes it after a rest or at the
// end, and silences one that stopped taking sound. It sleeps between.
void keep_device(std::shared_ptr<DeviceLink> owner) {
  DeviceLink& link = *owner;
  std::unique_lock lock(link.mutex);
  for (;;) {
    switch (link.state) {
      case DeviceState::closed:
        if (link.finish) break;
        if (!link.open_asked) {
          link.keeper_wake.wait(lock);
          continue;
        }
        link.state = DeviceState::opening;
        {
          const int buffer_frames = link.ran_dry ? SAFE_BUFFER_FRAMES : SHORT_BUFFER_FRAMES;
          const SDL_AudioDeviceID device = link.in_driver(lock, [&] { return open_device(link, buffer_frames); });
          link.open_asked = false;
          link.device = device;
          if (link.state == DeviceState::none || link.finish) {
            // Given up while it was opening, or no longer wanted.
            if (device != 0) {
              link.device = 0;
              link.in_driver(lock, [&] { return close_device(*link.sdl, device); });
            }
            if (link.state == DeviceState::opening) link.state = DeviceState::closed;
          } else if (device == 0) {
            link.state = DeviceState::none;
          } else {
            link.state = DeviceState::open;
            link.last_taken = link.last_sound = Clock::now();
            lock.unlock();
            link.sdl->PauseAudioDevice(device, 0);
            lock.lock();
          }
        }
        link.wake_speaker();
        continue;
      case DeviceState::open: {
        const auto rest_over = link.last_sound + link.times.rest;
        const bool resting = link.queue.empty() && !link.speaker_waiting && Clock::now() >= rest_over;
        if (!link.finish && !resting) {
          link.keeper_wake.wait_until(lock, rest_over);
          continue;
        }
        link.state = DeviceState::closing;
        if (link.late_since_open * LATE_TOLERATED_PER > link.buffers_since_open) link.ran_dry = true;
        const SDL_AudioDeviceID device = link.device;
        link.device = 0;
        link.in_driver(lock, [&] { return close_device(*link.sdl, device); });
        link.state = DeviceState::closed;
        link.wake_speaker();
        continue;
      }
      case DeviceState::none:
        if (link.device != 0) {
          // It stopped taking sound: its driver may be stuck, and closing it
          // would wait for that for ever. Silenced, it no longer calls back,
          // and is left to the end of the process.
          const SDL_AudioDeviceID device = link.device;
          link.device = 0;
          device_abandoned = true;
          lock.unlock();
          link.sdl->PauseAudioDevice(device, 1);
          lock.lock();
          continue;
        }
        if (link.finish) break;
        link.keeper_wake.wait(lock);
        continue;
      case DeviceState::opening:
      case DeviceState::closing:
        break;  // the keeper's own states: never seen here
    }
    break;
  }
  // What SDL keeps for each thread that calls it (its error message) would
  // outlive this one.
  if (link.sdl != nullptr) link.sdl->TLSCleanup();
  link.keeper_done = true;
  link.wake_speaker();
}

// --- The speaker (the program's thread) ------------------------------------

enum class Outcome { played, gone, ending };

class SdlSpeaker final : public DeviceSpeaker {
 public:
  SdlSpeaker(std::unique_ptr<Speaker> after_device, SoundDeviceTimes times)
      : link_(std::make_shared<DeviceLink>(times)), after_device_(std::move(after_device)) {}
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void prepare() override;
  void tone(uint16_t freq_hz, uint16_t duration_ticks) override;

  // Opens the device now and waits for it; false when none opens.
  bool open_now();
  void stop_device();
  DeviceStatus status();

 private:
  void ask_open(std::unique_lock<std::mutex>& lock);
  // Waits for the progress of the device or the keeper until `until`.
  // Waits, until `until`, for the keeper to change the device's state or,
  // when asked, for the device to bring the queue down to `queued` frames
  // or to have taken `taken` frames in all.
  Waited wait_for_progress(std::unique_lock<std::mutex>& lock, Clock::time_point until, int64_t queued = -1,
                           uint64_t taken = UINT64_MAX);
  // Waits until the device is open; false when it will not be.
  Outcome wait_for_open(std::unique_lock<std::mutex>& lock);
  // Waits until the device has taken all but `ahead` frames of the queue.
  Outcome wait_for_device(std::unique_lock<std::mutex>& lock, int64_t ahead);
  void give_up(std::unique_lock<std::mutex>& lock);

  std::shared_ptr<DeviceLink> link_;
  std::unique_ptr<Speaker> after_device_;  // keeps the time without a device
};

void SdlSpeaker::ask_open(std::unique_lock<std::mutex>& lock) {
  DeviceLink& link = *link_;
  if (link.state != DeviceState::closed || link.open_asked) return;
  link.open_asked = true;
  link.asked_at = Clock::now();
  if (!link.keeper_running) {
    link.keeper_running = true;
    std::thread(keep_device, link_).detach();
  }
  link.keeper_wake.notify_one();
  (void)lock;
}

void SdlSpeaker::prepare() {
  std::unique_lock lock(link_->mutex);
  ask_open(lock);
}

Waited SdlSpeaker::wait_for_progress(std::unique_lock<std::mutex>& lock, Clock::time_point until, int64_t queued,
                                     uint64_t taken) {
  DeviceLink& link = *link_;
  link.speaker_waiting = true;
  link.wake_at_queued = queued;
  link.wake_at_taken = taken;
  lock.unlock();
  const Waited waited = ending_wait(link.progress_fd, POLLIN, until);
  link.drain_progress();
  lock.lock();
  link.speaker_waiting = false;
  link.wake_at_queued = -1;
  link.wake_at_taken = UINT64_MAX;
  return waited;
}

Outcome SdlSpeaker::wait_for_open(std::unique_lock<std::mutex>& lock) {
  DeviceLink& link = *link_;
  const auto closing_limit = Clock::now() + link.times.give_up;
  for (;;) {
    Clock::time_point limit = closing_limit;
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
    if (waiting_still && Clock::now() >= limit) {
      // Stuck in its driver (a sound server that never answers, a file
      // nobody reads): the keeper closes it should it ever open.
      give_up(lock);
      return Outcome::gone;
    }
  }
}

Outcome SdlSpeaker::wait_for_device(std::unique_lock<std::mutex>& lock, int64_t ahead) {
  DeviceLink& link = *link_;
  while (link.frames_queued > ahead) {
    if (link.state != DeviceState::open) return Outcome::gone;
    const Waited waited = wait_for_progress(lock, link.last_taken + link.times.give_up, ahead);
    if (waited == Waited::ending) return Outcome::ending;
    // Nothing taken for that long: the device has gone away.
    if (Clock::now() >= link.last_taken + link.times.give_up) return Outcome::gone;
  }
  return Outcome::played;
}

void SdlSpeaker::give_up(std::unique_lock<std::mutex>&) {
  if (link_->keeper_in_driver || link_->device != 0) device_abandoned = true;
  if (link_->keeper_in_driver) restore_errors();  // the driver may never return to do it
  link_->state = DeviceState::none;
  link_->drop_queue();
  link_->keeper_wake.notify_one();
}

void SdlSpeaker::tone(uint16_t freq_hz, uint16_t duration_ticks) {
  end_if_asked();  // between tones too, the program ends at once
  if (duration_ticks == 0) return;
  DeviceLink& link = *link_;
  std::unique_lock lock(link.mutex);
  Outcome outcome = wait_for_open(lock);
  if (outcome == Outcome::played) {
    const int64_t frames = static_cast<int64_t>(duration_ticks) * SYNTH_FRAMES_PER_TICK;
    link.queue.push_back(QueuedTone{freq_hz, frames});
    link.frames_queued += frames;
    outcome = wait_for_device(lock, QUEUE_AHEAD_FRAMES);
    if (outcome == Outcome::gone) {
      // What was queued is still owed as time, in silence, from when the
      // device last took sound: the time spent waiting for it since has
      // passed already. This tone's time is kept here, not a second time.
      const auto until = link.last_taken + std::chrono::microseconds(link.frames_queued * 1'000'000 / SYNTH_SAMPLE_RATE);
      give_up(lock);
      lock.unlock();
      ending_sleep_until(until);
      return;
    }
  }
  if (outcome == Outcome::ending) {
    link.drop_queue();  // the sound stops now, fading out
    lock.unlock();
    end_if_asked();
  }
  if (outcome == Outcome::gone) {
    lock.unlock();
    after_device_->tone(freq_hz, duration_ticks);
  }
}

SdlSpeaker::~SdlSpeaker() {
  DeviceLink& link = *link_;
  std::unique_lock lock(link.mutex);
  if (!link.keeper_running) return;
  if (link.state == DeviceState::open && ending_signal() == 0) {
    // Let the queue, the fade-out and the device's own buffer play out.
    Outcome outcome = wait_for_device(lock, 0);
    const uint64_t last = link.frames_taken + CLOSING_FRAMES;
    while (outcome == Outcome::played && link.frames_taken < last) {
      if (wait_for_progress(lock, link.last_taken + link.times.give_up, -1, last) == Waited::ending) {
        outcome = Outcome::ending;
      } else if (Clock::now() >= link.last_taken + link.times.give_up) {
        outcome = Outcome::gone;
      }
    }
    if (outcome == Outcome::gone && link.state == DeviceState::open) give_up(lock);
  }
  link.drop_queue();
  const bool stuck = link.stuck_in_driver();
  link.finish = true;
  link.keeper_wake.notify_one();
  // A device closes at once: it is waited for, but not one stuck in its
  // driver, nor beyond a moment when the program was asked to end.
  if (!stuck) {
    const auto limit = Clock::now() + (ending_signal() != 0 ? CLOSING_IN_HASTE : link.times.give_up);
    while (!link.keeper_done && link.wait_unlocked(lock, limit)) {
    }
  }
  if (!link.keeper_done) {
    device_abandoned = true;
    restore_errors();  // the driver may never return to do it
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
  lock.unlock();  // SDL's callback takes the lock while SDL holds the device
  link_->sdl->PauseAudioDevice(device, 1);
}

DeviceStatus SdlSpeaker::status() {
  std::lock_guard lock(link_->mutex);
  const bool open = link_->state == DeviceState::open;
  return DeviceStatus{open, open ? link_->buffer_frames : link_->ran_dry ? SAFE_BUFFER_FRAMES : SHORT_BUFFER_FRAMES,
                      link_->buffers_since_open, link_->late_since_open};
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

bool audio_device_abandoned() { return device_abandoned; }

int audio_leave(int code) {
  if (!device_abandoned) return code;
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

DeviceStatus audio_device_status(DeviceSpeaker& speaker) {
  auto* device = dynamic_cast<SdlSpeaker*>(&speaker);
  return device != nullptr ? device->status() : DeviceStatus{};
}
