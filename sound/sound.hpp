// SPDX-License-Identifier: MIT
#pragma once
// Sound: the speaker's tones, the pitch tables and factors, tempo and playback.
// All time is counted in ticks of 10 ms.
#include <cstdint>

#include "console/devices.hpp"

extern const uint16_t treble_pitch_table[37];  // Hz, treble clef
extern const uint16_t bass_pitch_table[37];    // twice the Hz, bass clef
extern const uint16_t tempo_table[10];         // ticks per beat by tempo 0-9

// Beats a minute at tempo 0-9, the figure musicians set a metronome to:
// 6000 ticks of 10 ms over the ticks of a beat, rounded to the nearest
// (60 at tempo 0 to 214 at tempo 9). With 4 beats a whole note the beat is
// a quarter note.
uint16_t tempo_beats_per_minute(int16_t tempo);
// The tempo 0-9 whose beats a minute lie nearest beats_per_minute; of two
// as near, the slower.
int16_t tempo_nearest(double beats_per_minute);

// Sounds freq_hz, exactly the stored frequency, for duration_ticks ticks and
// returns when it has sounded. The screen is shown first, since the program
// holds still while a tone plays. A tone of 0 ticks lasts nothing; pitches
// the ear cannot hear (a rest, or 0) keep their time in silence.
void play_tone(uint16_t freq_hz, uint16_t duration_ticks);
// The same tone in pieces of TONE_PIECE_TICKS, asking keep_going before each
// piece: false from it stops the tone there, and the rest is not sounded.
// Returns whether the tone sounded to its end. Pieces of one frequency follow
// one another as one unbroken tone.
bool play_tone_while(uint16_t freq_hz, uint16_t duration_ticks, bool (*keep_going)());
// Where the screen showing tells the user, once in a run, that the speaker
// has no sound device: drawn at the first tone kept in silence for want of
// one, before its time passes, in a place nothing else uses at that moment.
// A screen puts its own place in while it shows (SilenceNoticeAt); with none,
// nothing is drawn.
using SilenceNotice = void (*)();
// Sets the place; returns the one it replaces. Once shown, the speaker's
// silence_told is set (the program says it again once its screen has gone).
SilenceNotice sound_silence_notice(SilenceNotice show);
// The notice's place while one screen shows, the one before put back after.
class SilenceNoticeAt {
 public:
  explicit SilenceNoticeAt(SilenceNotice show) : before_(sound_silence_notice(show)) {}
  ~SilenceNoticeAt() { sound_silence_notice(before_); }
  SilenceNoticeAt(const SilenceNoticeAt&) = delete;
  SilenceNoticeAt& operator=(const SilenceNoticeAt&) = delete;

 private:
  SilenceNotice before_;
};
// The frequency of stave row 1-17 with its accidentals, in the current clef
// and octave.
uint16_t note_frequency(int16_t row, int16_t sharp, int16_t flat);
// value x factor, formed exactly, truncated toward zero, low 16 bits kept.
uint16_t scale_by_factor(int16_t value, float factor);
// A tone of a playback: Esc or Ctrl+C typed before or while it sounds
// stops it at once (see con_stop_key_typed). Returns false when it was
// stopped, and the playback ends there.
bool play_tone_of_playback(uint16_t freq_hz, uint16_t duration_ticks);
// Plays the song from its first note up to song_count, stopping at an empty
// entry or the end mark without sounding it, or where Esc or Ctrl+C stops it.
void play_song();
