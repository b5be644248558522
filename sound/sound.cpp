#include "sound/sound.hpp"

#include "console/console.hpp"
#include "platform/devices.hpp"

// Placeholder until the sound subsystem lands.
const uint16_t treble_pitch_table[37] = {};
const uint16_t bass_pitch_table[37] = {};
const uint16_t tempo_table[10] = {100, 96, 88, 80, 72, 60, 52, 44, 36, 28};

void play_tone(uint16_t freq_hz, uint16_t ticks) {
  con_present();
  devices.speaker->tone(freq_hz, ticks);
}
uint16_t note_frequency(int16_t, int16_t, int16_t) { return 0; }
uint16_t scale_by_factor(int16_t value, float) { return static_cast<uint16_t>(value); }
void play_song() {}
