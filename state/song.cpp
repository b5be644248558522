// SPDX-License-Identifier: MIT
#include "state/song.hpp"

#include <algorithm>
#include <cmath>

Notes notes_played(const Notes& entries) {
  const auto end = std::find_if(entries.begin(), entries.end(), [](const Note& n) { return !entry_plays(n.freq_hz); });
  return Notes(entries.begin(), end);
}

uint16_t song_pitch_of(double hz) {
  if (!(hz >= 1.0)) return 1;
  if (hz > HIGHEST_PITCH) return HIGHEST_PITCH;
  const auto pitch = static_cast<uint16_t>(hz);
  return pitch == SONG_END_MARK ? SONG_END_MARK + 1 : pitch;
}

int16_t song_room() { return build_profile->song_room(); }

int song_room_left() { return std::max(song_room() - song_count, 0); }

int16_t song_written_end() {
  const int16_t last = song_room();
  int16_t end = std::clamp<int16_t>(song_count, 0, last);
  // A place never written holds 0 in both words; an entry of pitch 0 read
  // from a file has its length, and is shown (and saved) with the rest.
  while (end < last && (song_pitch[end] != 0 || song_duration[end] != 0)) ++end;
  return end;
}

Notes song_notes() {
  Notes notes;
  const int count = std::clamp<int>(song_count, 0, SONG_CAPACITY_MAX);
  for (int i = 0; i < count && entry_plays(song_pitch[i]); ++i) notes.push_back(Note{song_pitch[i], song_duration[i]});
  return notes;
}

void song_set_notes(const Notes& notes) {
  const size_t count = std::min(notes.size(), static_cast<size_t>(std::max<int>(song_room(), 0)));
  for (size_t i = 0; i < count; ++i) {
    song_pitch[i] = notes[i].freq_hz;
    song_duration[i] = notes[i].ticks;
  }
  song_count = static_cast<int16_t>(count);
}
