#pragma once
// Sound: the speaker's tones, the pitch tables and factors, tempo and playback.
// All time is counted in ticks of 10 ms.
#include <cstdint>

inline constexpr uint16_t SONG_END_MARK = 0x1A1A;  // two end-of-file bytes read as a pitch

extern const uint16_t treble_pitch_table[37];  // Hz, treble clef
extern const uint16_t bass_pitch_table[37];    // twice the Hz, bass clef
extern const uint16_t tempo_table[10];         // ticks per beat by tempo 0-9

void play_tone(uint16_t freq_hz, uint16_t ticks);
uint16_t note_frequency(int16_t row, int16_t sharp, int16_t flat);
uint16_t scale_by_factor(int16_t value, float factor);
void play_song();
