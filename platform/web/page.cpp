// SPDX-License-Identifier: MIT
#include "platform/web/page.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/web/dom_keys.hpp"

// The page's side, in platform/web/library.js.
extern "C" {
int staverly_key_count();
// The next key's DOM key and code names, as UTF-8; returns its modifiers.
int staverly_key_take(char* key, int key_size, char* code, int code_size);
void staverly_key_wait();  // returns when the page has a key queued (asynchronous)
void staverly_present(const uint8_t* cells, int cursor_row, int cursor_col);
// How far the page's speaker has played, in frames; below 0 while the page has no sound.
double staverly_audio_played();
// Takes back the fade queued after the last tone unless it has begun (asynchronous); 1 if it did.
int staverly_audio_drop_fade();
// Queues a tone and the fade after it; returns where the tone ends, in the
// speaker's frames, or below 0 while the page has no sound.
double staverly_audio_queue(const float* tone, int tone_frames, const float* fade, int fade_frames);
// Stops the sound queued, fading out what is playing.
void staverly_audio_cut();
void staverly_keep_files();
void staverly_ended(int code);
}

namespace {

// A tone returns this long before its end, so that the next one is queued
// in time however late the browser's timers wake.
constexpr double TONE_LEAD_FRAMES = 0.050 * SYNTH_SAMPLE_RATE;
// DOM key values and codes are short names ("ArrowRight", "NumpadDecimal") or one character.
constexpr int NAME_BYTES = 32;
// How often a tone that can be stopped asks whether to go on: a stop is
// heard within this.
constexpr double STOP_CHECK_SECONDS = 0.020;

void as_float(const std::vector<int16_t>& samples, std::vector<float>& out) {
  out.resize(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(), [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
}

void sleep_seconds(double seconds) {
  emscripten_sleep(static_cast<unsigned>(std::max(1.0, std::ceil(seconds * 1000.0))));
}

}  // namespace

void PageKeyboard::take_from_page() {
  while (staverly_key_count() > 0) {
    char key[NAME_BYTES] = "", code[NAME_BYTES] = "";
    const int modifiers = staverly_key_take(key, NAME_BYTES, code, NAME_BYTES);
    if (modifiers < 0) break;
    if (std::optional<KeyEvent> event = key_from_dom(key, code, static_cast<unsigned>(modifiers))) {
      keys_.push_back(*event);
    }
  }
}

bool PageKeyboard::key_waiting() {
  take_from_page();
  return !keys_.empty();
}

KeyEvent PageKeyboard::take_key() {
  for (take_from_page(); keys_.empty(); take_from_page()) staverly_key_wait();
  const KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void PageDisplay::present(const Screen& screen) {
  uint8_t cells[SCREEN_ROWS * SCREEN_COLS * 2];
  size_t i = 0;
  for (const auto& row : screen.cells) {
    for (const Cell& c : row) {
      cells[i++] = c.ch;
      cells[i++] = c.attr;
    }
  }
  staverly_present(cells, screen.cursor_row, screen.cursor_col);
}

bool PageSpeaker::sound(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)()) {
  const auto stopped = [keep_going] { return keep_going != nullptr && !keep_going(); };
  if (stopped()) return false;
  if (duration_ticks == 0) return true;
  const double started = emscripten_get_now();
  const double seconds = duration_ticks / 100.0;
  // The fade after the last tone: taken back if it has not begun, so this
  // tone follows that one without a break in the wave; else it has played
  // and the synthesiser goes on from the silence after it.
  if (fade_queued_ && staverly_audio_drop_fade() == 0) synth_ = after_fade_;
  fade_queued_ = false;

  samples_.clear();
  synth_.render(freq_hz, duration_ticks, samples_);
  as_float(samples_, tone_);
  after_fade_ = synth_;
  samples_.clear();
  // The same frames the sound device takes after a song's last note.
  samples_.resize(SYNTH_FADE_FRAMES + SYNTH_DELAY_FRAMES);
  after_fade_.render_frames(0, static_cast<int>(samples_.size()), samples_.data());
  as_float(samples_, fade_);

  const double end = staverly_audio_queue(tone_.data(), static_cast<int>(tone_.size()), fade_.data(),
                                          static_cast<int>(fade_.size()));
  if (end < 0) {
    // No sound: the tone keeps its time all the same.
    for (;;) {
      const double left = seconds - (emscripten_get_now() - started) / 1000.0;
      if (left <= 0) return true;
      if (stopped()) return false;
      sleep_seconds(keep_going != nullptr ? std::min(left, STOP_CHECK_SECONDS) : left);
    }
  }
  fade_queued_ = true;
  for (;;) {
    const double played = staverly_audio_played();
    const double left = end - TONE_LEAD_FRAMES - played;
    if (played < 0 || left <= 0) return true;
    // A speaker that stands still (the system took the sound device away)
    // holds the program no longer than the tone lasts.
    if ((emscripten_get_now() - started) / 1000.0 > seconds + 1.0) return true;
    if (stopped()) {
      // What is left of the tone, and the fade after it, are taken back;
      // the next tone starts from the silence.
      staverly_audio_cut();
      fade_queued_ = false;
      synth_ = after_fade_;
      return false;
    }
    const double wait = left / SYNTH_SAMPLE_RATE;
    sleep_seconds(keep_going != nullptr ? std::min(wait, STOP_CHECK_SECONDS) : wait);
  }
}

void page_program_ended(int code) { staverly_ended(code); }

void page_keep_files() { staverly_keep_files(); }
