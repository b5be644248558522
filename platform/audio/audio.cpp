#include "platform/audio/audio.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio/silent_speaker.hpp"
#include "sound/synth.hpp"

namespace {

constexpr int DEVICE_BUFFER_FRAMES = 512;  // about 11 ms: a tone starts soon after its key
// tone() returns when no more than this is left to hand to the device: the
// tone has nearly sounded, and the next one is queued before the device runs dry.
constexpr int64_t QUEUE_AHEAD_FRAMES = 2 * DEVICE_BUFFER_FRAMES;
// Buffers handed to the device after the last tone before it is closed: the
// fade-out and what the device still holds get played.
constexpr uint64_t CLOSING_BUFFERS = 4;
// A device that takes no sound for this long has gone away; the program goes
// on in silence rather than hang.
constexpr std::chrono::seconds DEVICE_GONE{2};

// SDL and the sound libraries under it may print to the error stream while a
// device is opened or closed. The program's screen must never show that, so
// the stream points to nowhere for the duration.
class ErrorsSilenced {
 public:
  ErrorsSilenced() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      if (saved_ >= 0) dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~ErrorsSilenced() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  ErrorsSilenced(const ErrorsSilenced&) = delete;
  ErrorsSilenced& operator=(const ErrorsSilenced&) = delete;

 private:
  int saved_ = -1;
};

void SDLCALL discard_log(void*, int, SDL_LogPriority, const char*) {}

struct QueuedTone {
  uint16_t freq_hz;
  int64_t frames_left;
};

// The sound device. The device's own thread pulls frames from the
// synthesiser as it needs them, taking the queued tones in order and silence
// when there are none, so the sound never stops with a click.
class DeviceSpeaker : public Speaker {
 public:
  explicit DeviceSpeaker(std::unique_ptr<Speaker> after_device) : after_device_(std::move(after_device)) {}
  ~DeviceSpeaker() override;
  DeviceSpeaker(const DeviceSpeaker&) = delete;
  DeviceSpeaker& operator=(const DeviceSpeaker&) = delete;

  bool open();
  void tone(uint16_t freq_hz, uint16_t duration_ticks) override;
  void stop_device() { SDL_PauseAudioDevice(device_, 1); }

 private:
  static void SDLCALL fill_callback(void* self, Uint8* stream, int length);
  void fill(int16_t* out, int frames);
  // Waits until the device has taken all but `ahead` frames of the queue;
  // false when the device has gone away meanwhile.
  bool wait_for_device(std::unique_lock<std::mutex>& lock, int64_t ahead);
  void go_silent(std::unique_lock<std::mutex>& lock);

  SDL_AudioDeviceID device_ = 0;
  SquareSynth synth_;  // used by the device's thread only, once open

  std::mutex mutex_;                // guards everything below
  std::condition_variable taken_;   // the device has taken a buffer
  std::deque<QueuedTone> queue_;    // tones not yet handed to the device
  int64_t frames_queued_ = 0;       // their frames left
  uint64_t buffers_taken_ = 0;      // buffers handed to the device so far
  std::chrono::steady_clock::time_point last_taken_{};  // when the device last took one
  bool gone_ = false;               // the device stopped taking sound
  std::unique_ptr<Speaker> after_device_;  // keeps the time once the device has gone
};

bool DeviceSpeaker::open() {
  ErrorsSilenced quiet;
  SDL_LogSetOutputFunction(discard_log, nullptr);
  // The desktop's mixer lists the stream under the program's name instead of
  // "SDL Application"; the user's SDL_AUDIO_DEVICE_* variables still win.
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, AUDIO_APP_NAME);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, AUDIO_STREAM_NAME);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "Music");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = SYNTH_SAMPLE_RATE;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  want.samples = DEVICE_BUFFER_FRAMES;
  want.callback = fill_callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts if the hardware differs, so what is
  // played (and recorded) is always this format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  last_taken_ = std::chrono::steady_clock::now();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

DeviceSpeaker::~DeviceSpeaker() {
  if (device_ == 0) return;
  // If SDL as a whole has already been shut down, the device takes nothing
  // more and there is nothing left to wait for.
  const bool playing = SDL_WasInit(SDL_INIT_AUDIO) != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
  if (playing) {
    std::unique_lock lock(mutex_);
    if (!gone_ && wait_for_device(lock, 0)) {
      // Let the fade-out and the device's own buffer play out.
      const uint64_t last = buffers_taken_ + CLOSING_BUFFERS;
      if (!taken_.wait_for(lock, DEVICE_GONE, [&] { return buffers_taken_ >= last; })) gone_ = true;
    }
    if (gone_) {
      // SDL still has the device playing, yet it stopped taking sound: its
      // driver is stuck, and closing it would wait for it for ever, so the
      // program could not end. It is silenced, which keeps it from calling
      // back, and left to the end of the process.
      lock.unlock();
      SDL_PauseAudioDevice(device_, 1);
      return;
    }
  }
  ErrorsSilenced quiet;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceSpeaker::tone(uint16_t freq_hz, uint16_t duration_ticks) {
  if (duration_ticks == 0) return;
  std::unique_lock lock(mutex_);
  if (!gone_) {
    const int64_t frames = static_cast<int64_t>(duration_ticks) * SYNTH_FRAMES_PER_TICK;
    queue_.push_back(QueuedTone{freq_hz, frames});
    frames_queued_ += frames;
    // Whether the device plays it or goes away meanwhile, this tone's time
    // has been kept: it is not kept a second time in silence.
    wait_for_device(lock, QUEUE_AHEAD_FRAMES);
    return;
  }
  lock.unlock();
  after_device_->tone(freq_hz, duration_ticks);
}

bool DeviceSpeaker::wait_for_device(std::unique_lock<std::mutex>& lock, int64_t ahead) {
  while (frames_queued_ > ahead) {
    const uint64_t before = buffers_taken_;
    if (!taken_.wait_for(lock, DEVICE_GONE, [&] { return buffers_taken_ != before; })) {
      go_silent(lock);
      return false;
    }
  }
  return true;
}

void DeviceSpeaker::go_silent(std::unique_lock<std::mutex>& lock) {
  // What was queued is still owed as time, in silence, from when the device
  // last took sound: the time spent waiting for it since has passed already.
  const auto owed = std::chrono::microseconds(frames_queued_ * 1'000'000 / SYNTH_SAMPLE_RATE);
  const auto until = last_taken_ + owed;
  gone_ = true;
  queue_.clear();
  frames_queued_ = 0;
  lock.unlock();
  std::this_thread::sleep_until(until);
  lock.lock();
}

void SDLCALL DeviceSpeaker::fill_callback(void* self, Uint8* stream, int length) {
  static_cast<DeviceSpeaker*>(self)->fill(reinterpret_cast<int16_t*>(stream), length / static_cast<int>(sizeof(int16_t)));
}

void DeviceSpeaker::fill(int16_t* out, int frames) {
  {
    std::lock_guard lock(mutex_);
    int done = 0;
    while (done < frames && !queue_.empty()) {
      QueuedTone& next = queue_.front();
      const int piece = static_cast<int>(std::min<int64_t>(next.frames_left, frames - done));
      synth_.render_frames(next.freq_hz, piece, out + done);
      done += piece;
      next.frames_left -= piece;
      frames_queued_ -= piece;
      if (next.frames_left == 0) queue_.pop_front();
    }
    // Nothing more to play: silence, into which the last tone fades.
    synth_.render_frames(0, frames - done, out + done);
    ++buffers_taken_;
    last_taken_ = std::chrono::steady_clock::now();
  }
  taken_.notify_all();
  if constexpr (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
    for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(SDL_SwapLE16(static_cast<Uint16>(out[i])));
  }
}

}  // namespace

std::unique_ptr<Speaker> audio_open_device(std::unique_ptr<Speaker> after_device) {
  auto speaker = std::make_unique<DeviceSpeaker>(std::move(after_device));
  if (!speaker->open()) return nullptr;
  return speaker;
}

std::unique_ptr<Speaker> audio_open_device() { return audio_open_device(std::make_unique<TimedSilentSpeaker>()); }

void audio_device_stop(Speaker& device_speaker) {
  if (auto* device = dynamic_cast<DeviceSpeaker*>(&device_speaker)) device->stop_device();
}

std::unique_ptr<Speaker> audio_open() {
  if (auto device = audio_open_device()) return device;
  return std::make_unique<TimedSilentSpeaker>();
}
