// SPDX-License-Identifier: MIT
#include "tests/support/key_storm.hpp"

#include <random>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/program_exit.hpp"
#include "console/devices.hpp"
#include "editor/undo.hpp"
#include "platform/headless/headless.hpp"
#include "shell/shell.hpp"
#include "state/state.hpp"

namespace {

struct StormEnd {};

// Counts tones instead of keeping them: a storm plays long songs many times.
class CountingSpeaker : public Speaker {
 public:
  void tone(uint16_t, uint16_t) override { ++count; }
  long count = 0;
};

class NullDisplay : public Display {
 public:
  void present(const Screen&) override {}
  void set_mode(int) override {}
};

// Every key of the extended-key table and the keys a user types at the menus,
// the editor and the questions, weighted so that sessions get somewhere:
// Enter and digits answer questions, '+' and the arrows write music.
std::vector<KeyEvent> storm_alphabet() {
  std::vector<KeyEvent> keys;
  auto add = [&keys](KeyEvent k, int weight) {
    for (int i = 0; i < weight; ++i) keys.push_back(k);
  };
  for (const ExtendedKey& e : extended_key_table) add(KeyEvent{0, e.scan_code}, 2);
  add(KeyEvent{0, scan::UP}, 10);
  add(KeyEvent{0, scan::DOWN}, 10);
  add(KeyEvent{0, scan::LEFT}, 6);
  add(KeyEvent{0, scan::RIGHT}, 6);
  for (uint8_t f = 0; f < 10; ++f) add(KeyEvent{0, static_cast<uint8_t>(scan::F1 + f)}, 4);
  add(KeyEvent{0, scan::F11}, 1);
  add(KeyEvent{0, scan::ALT_1}, 1);
  add(KeyEvent{0, scan::of_letter('n')}, 1);  // Alt+N: menu choice 1 on its second half
  add(KeyEvent{'+', 0x0D}, 30);
  add(KeyEvent{' ', scan::SPACE}, 3);
  add(KeyEvent{13, scan::ENTER}, 25);
  add(KeyEvent{27, scan::ESC}, 1);
  add(KeyEvent{8, scan::BACKSPACE}, 2);
  add(KeyEvent{127, 0x0E}, 1);
  add(KeyEvent{9, scan::TAB}, 1);
  for (char c = '0'; c <= '9'; ++c) add(KeyEvent{static_cast<uint8_t>(c), 0}, 4);
  add(KeyEvent{'-', 0x0C}, 2);
  add(KeyEvent{'.', 0x34}, 2);
  for (char c = 'a'; c <= 'z'; ++c) {
    add(KeyEvent{static_cast<uint8_t>(c), scan::of_letter(c)}, 2);
    add(KeyEvent{static_cast<uint8_t>(c - 'a' + 'A'), scan::of_letter(c)}, 1);
  }
  for (char c : {'|', '\\', '?', '*', ':', '_', '#', '~'}) add(KeyEvent{static_cast<uint8_t>(c), 0}, 1);
  // Ctrl-letters: line editing (Ctrl-X), end of input (Ctrl-Z), and rarely the
  // break key, which ends the program.
  for (uint8_t c = 1; c <= 26; ++c) {
    if (c != 3) add(KeyEvent{c, 0}, 1);
  }
  // The editor's undo and redo (Ctrl+Z, Ctrl+Y), hear from here and loop.
  add(KeyEvent{26, scan::of_letter('z')}, 8);
  add(KeyEvent{25, scan::of_letter('y')}, 5);
  for (char c : {'h', 'l'}) add(KeyEvent{static_cast<uint8_t>(c), scan::of_letter(c)}, 2);
  add(KeyEvent{0x82, 0}, 1);  // é: a code-page-437 letter in a song name
  // The slash is left out: typed as a song name it would make a path outside
  // the scratch directory (an absolute one from the root).
  return keys;
}

class StormKeyboard : public Keyboard {
 public:
  StormKeyboard(uint64_t seed, long budget, KeyStormResult& result)
      : rng_(seed), budget_(budget), result_(result), alphabet_(storm_alphabet()) {}

  // With the keys used up, one is always waiting, so that a loop played until
  // a key ends and take_key can end the storm.
  bool key_waiting() override { return result_.keys_typed >= budget_ || (rng_() & 7) == 0; }

  KeyEvent take_key() override {
    check_invariants();
    if (result_.keys_typed >= budget_) throw StormEnd{};
    ++result_.keys_typed;
    // Now and then a long run of one key: enough '+' to fill the song to its
    // capacity, or a cursor key held down past every edge.
    if (burst_left_ > 0) {
      --burst_left_;
      return burst_key_;
    }
    if (std::uniform_int_distribution<int>(0, 3000)(rng_) == 0) {
      burst_key_ = (rng_() & 1) != 0 ? KeyEvent{'+', 0x0D}
                                     : alphabet_[std::uniform_int_distribution<size_t>(0, alphabet_.size() - 1)(rng_)];
      burst_left_ = std::uniform_int_distribution<long>(100, 5000)(rng_);
    }
    // The break key, rarely: it ends the program from a menu or a question.
    if (std::uniform_int_distribution<int>(0, 20000)(rng_) == 0) return KeyEvent{3, 0x2E};
    return alphabet_[std::uniform_int_distribution<size_t>(0, alphabet_.size() - 1)(rng_)];
  }

  void check_invariants() {
    if (!result_.failure.empty()) throw StormEnd{};
    const Screen& s = con_screen();
    if (song_count < 0 || song_count > song_capacity() - 1) {
      result_.failure = "song_count " + std::to_string(song_count) + " outside 0 to N - 1";
    } else if (s.cursor_row < 0 || s.cursor_row >= SCREEN_ROWS || s.cursor_col < 0 || s.cursor_col >= SCREEN_COLS) {
      result_.failure = "console cursor outside the screen";
    } else if (block_defined != 0 && block_defined != 1) {
      result_.failure = "block_defined is not a flag";
    } else if (undo_history_bytes() > UNDO_HISTORY_BYTES_MAX) {
      result_.failure = "undo history holds " + std::to_string(undo_history_bytes()) + " bytes";
    }
    if (song_count > result_.max_song_count) result_.max_song_count = song_count;
    if (!result_.failure.empty()) {
      result_.failure += " after " + std::to_string(result_.keys_typed) + " keys";
      throw StormEnd{};
    }
  }

 private:
  std::mt19937_64 rng_;
  long budget_;
  KeyStormResult& result_;
  std::vector<KeyEvent> alphabet_;
  KeyEvent burst_key_{};
  long burst_left_ = 0;
};

}  // namespace

KeyStormResult run_key_storm(const BuildProfile& profile, uint64_t seed, long keys) {
  KeyStormResult result;
  StormKeyboard keyboard(seed, keys, result);
  NullDisplay display;
  CountingSpeaker speaker;
  const Devices saved = devices;
  const BuildProfile* saved_profile = build_profile;
  build_profile = &profile;
  devices = Devices{&keyboard, &display, &speaker};
  bool more = true;
  while (more) {
    con_reset();
    ++result.program_runs;
    try {
      int code = program_run();
      ++result.exits[code & 0xFF];
    } catch (const ProgramExit& e) {
      ++result.exits[e.code & 0xFF];
    } catch (const StormEnd&) {
      more = false;
    }
    if (result.keys_typed >= keys || !result.failure.empty()) more = false;
  }
  result.tones = speaker.count;
  devices = saved;
  build_profile = saved_profile;
  return result;
}
