// SPDX-License-Identifier: MIT
#include "platform/headless/headless.hpp"

// Counts every call and keeps the screen by assignment, so a test can check how often and what was
// last shown.
void HeadlessDisplay::present(const Screen& screen) {
  ++presents;
  last_presented = screen;
}

void HeadlessDisplay::set_mode(int mode) { modes.push_back(mode); }

bool ScriptKeyboard::key_waiting() {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

KeyEvent ScriptKeyboard::take_key() {
  std::unique_lock lock(mutex_);
  // A loop, not a single wait: it survives spurious wakeups, and closed_ is only looked at once
  // the queue is empty, so keys fed before close() are still handed out before ScriptEnd is
  // thrown.
  while (queue_.empty()) {
    if (closed_) throw ScriptEnd{};
    // Setting waiting_ and notifying is what lets wait_until_idle see that the program is blocked
    // with nothing queued.
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock);
  }
  waiting_ = false;
  KeyEvent key = queue_.front();
  queue_.pop_front();
  return key;
}

void ScriptKeyboard::feed(const std::vector<KeyEvent>& keys) {
  std::lock_guard lock(mutex_);
  queue_.insert(queue_.end(), keys.begin(), keys.end());
  // Clearing waiting_ makes wait_until_idle wait until take_key has used up these keys and blocks
  // again; an empty feed leaves it set.
  if (!keys.empty()) waiting_ = false;
  changed_.notify_all();
}

void ScriptKeyboard::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void ScriptKeyboard::wait_until_idle() {
  std::unique_lock lock(mutex_);
  // Returns once mark_finished was called, or once take_key is blocked with an empty queue.
  changed_.wait(lock, [this] { return finished_ || (waiting_ && queue_.empty()); });
}

void ScriptKeyboard::mark_finished() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

bool ScriptKeyboard::finished() {
  std::lock_guard lock(mutex_);
  return finished_;
}

void RecordingSpeaker::tone(uint16_t freq_hz, uint16_t duration_ticks) {
  tones.push_back(Tone{freq_hz, duration_ticks});
  aheads.push_back(ahead);
  if (after_tone) after_tone(tones.size());
}

bool RecordingSpeaker::tone_while(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)()) {
  // If keep_going is false at the start, nothing is recorded.
  if (!keep_going()) return false;
  tone(freq_hz, duration_ticks);
  return keep_going();
}
