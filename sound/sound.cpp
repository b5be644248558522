// SPDX-License-Identifier: MIT
#include "sound/sound.hpp"

#include <algorithm>
#include <cmath>

#include "console/console.hpp"
#include "console/devices.hpp"
#include "sound/notation.hpp"
#include "state/song.hpp"

// Two entries per natural step of the stave, from below the lowest row up:
// the even entry is a row's natural, the odd entry the semitone above it,
// which repeats the lower natural where the step is only a semitone.
const uint16_t treble_pitch_table[37] = {
    196, 208, 220, 233, 247, 247, 262, 277, 294, 311,  //
    330, 330, 349, 370, 392, 415, 440, 466, 494, 494,  //
    524, 556, 588, 624, 660, 660, 700, 742, 784, 832,  //
    880, 934, 988, 988, 1048, 1112, 1176};

// Twice the frequency sounded, so that halving keeps the half-hertz of the
// low notes until the result is truncated. Entry 1 (row 17 flattened) holds
// 128, not the 124 of entry 0; songs were written with that pitch.
const uint16_t bass_pitch_table[37] = {
    124, 128, 131, 139, 147, 156, 165, 165, 175, 186,  //
    196, 208, 220, 234, 247, 247, 262, 277, 294, 311,  //
    330, 330, 350, 370, 392, 415, 440, 466, 494, 494,  //
    524, 556, 588, 624, 660, 660, 700};

// Ticks per beat, from tempo 0 (slowest) to 9 (fastest).
const uint16_t tempo_table[10] = {100, 96, 88, 80, 72, 60, 52, 44, 36, 28};

namespace {

constexpr int16_t TEMPO_COUNT = 10;
constexpr uint32_t TICKS_PER_MINUTE = 6000;  // of 10 ms

double exact_beats_per_minute(int16_t tempo) { return static_cast<double>(TICKS_PER_MINUTE) / tempo_table[tempo]; }

}  // namespace

uint16_t tempo_beats_per_minute(int16_t tempo) {
  const uint32_t beat = tempo_table[std::clamp<int16_t>(tempo, 0, TEMPO_COUNT - 1)];
  return static_cast<uint16_t>((TICKS_PER_MINUTE + beat / 2) / beat);
}

int16_t tempo_nearest(double beats_per_minute) {
  int16_t best = 0;
  for (int16_t tempo = 1; tempo < TEMPO_COUNT; ++tempo) {
    // The table runs from slow to fast, so a tie keeps the slower one found first.
    if (std::fabs(exact_beats_per_minute(tempo) - beats_per_minute) <
        std::fabs(exact_beats_per_minute(best) - beats_per_minute)) {
      best = tempo;
    }
  }
  return best;
}

namespace {

// Truncates toward zero and keeps the low 16 bits, as a 16-bit store of the
// integer result does. fmod is exact, so this holds for products far beyond
// any integer type; a product that is not a number stores 0.
uint16_t truncate_to_word(double product) {
  if (!std::isfinite(product)) return 0;
  double wrapped = std::fmod(std::trunc(product), 65536.0);
  if (wrapped < 0) wrapped += 65536.0;
  return static_cast<uint16_t>(wrapped);
}

}  // namespace

uint16_t scale_by_factor(int16_t value, float factor) {
  // A 16-bit integer times a single-precision factor fits a double's
  // mantissa, so the product is exact.
  return truncate_to_word(static_cast<double>(value) * static_cast<double>(factor));
}

uint16_t pitch_of(int16_t row, int16_t sharp, int16_t flat, bool bass, float factor) {
  int index = 36 - 2 * row + sharp - flat;
  // Rows outside the stave would read past the tables; keep to their ends.
  if (index < 0) index = 0;
  if (index > 36) index = 36;
  if (!bass) return scale_by_factor(static_cast<int16_t>(treble_pitch_table[index]), factor);
  double product = static_cast<double>(bass_pitch_table[index]) * static_cast<double>(factor);
  return truncate_to_word(product / 2.0);
}

uint16_t note_frequency(int16_t row, int16_t sharp, int16_t flat) {
  return pitch_of(row, sharp, flat, bass_clef != 0, octave_factor);
}

namespace {

SilenceNotice silence_notice = nullptr;

// Draws the notice the first time the speaker is found silent; true when it
// was drawn now.
bool tell_silence_once() {
  Speaker& speaker = *devices.speaker;
  if (speaker.silence_told || silence_notice == nullptr || !speaker.silent()) return false;
  speaker.silence_told = true;
  // Where the next character would go, and what the screen's own code
  // writes next, stay as they were.
  Screen& screen = con_screen();
  const int16_t row = screen.cursor_row;
  const int16_t col = screen.cursor_col;
  silence_notice();
  con_goto(row, col);
  return true;
}

}  // namespace

SilenceNotice sound_silence_notice(SilenceNotice show) {
  const SilenceNotice before = silence_notice;
  silence_notice = show;
  return before;
}

void play_tone(uint16_t freq_hz, uint16_t duration_ticks) {
  tell_silence_once();
  con_present();
  devices.speaker->tone(freq_hz, duration_ticks);
  // Found out while the tone was asked for (a device that would not open in
  // time): told as soon as its time has passed.
  if (tell_silence_once()) con_present();
}

bool play_tone_while(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)()) {
  uint16_t left = duration_ticks;
  while (left > 0) {
    if (!keep_going()) return false;
    const uint16_t piece = left < TONE_PIECE_TICKS ? left : TONE_PIECE_TICKS;
    play_tone(freq_hz, piece);
    left = static_cast<uint16_t>(left - piece);
  }
  return true;
}

bool play_tone_of_playback(uint16_t freq_hz, uint16_t duration_ticks) {
  tell_silence_once();
  con_present();
  const bool played = devices.speaker->tone_while(freq_hz, duration_ticks, [] { return !con_stop_key_typed(); });
  if (tell_silence_once()) con_present();
  return played;
}

namespace {

// A whole song is fed to the speaker this far ahead of its sound (100 ms),
// so that a busy machine holding the program back for a moment does not
// break it; a key's note keeps the speaker's short lead.
constexpr uint16_t SONG_FEED_AHEAD_TICKS = 10;

struct FedAhead {
  explicit FedAhead(uint16_t ticks) { devices.speaker->feed_ahead(ticks); }
  ~FedAhead() { devices.speaker->feed_ahead(0); }
  FedAhead(const FedAhead&) = delete;
  FedAhead& operator=(const FedAhead&) = delete;
};

}  // namespace

void play_song() {
  FedAhead ahead(SONG_FEED_AHEAD_TICKS);
  // The notes as the song door gives them: up to song_count, ending before
  // an entry that does not play.
  for (const Note& note : song_notes()) {
    if (!play_tone_of_playback(note.freq_hz, note.ticks)) return;
  }
}
