// SPDX-License-Identifier: MIT
// Sound files where libsndfile cannot be had (a web page, which cannot load
// a library): WAV, written directly. FLAC and Ogg need its codecs.
#include "interchange/audio_file.hpp"
#include "interchange/wav.hpp"
#include "sound/synth.hpp"

std::string audio_write(int fd, AudioFormat format, const Notes& notes) {
  if (format != AudioFormat::WAV) {
    return std::string(format == AudioFormat::FLAC ? "FLAC" : "Ogg") +
           " files cannot be made on a web page (their codecs are not in it); WAV can";
  }
  if (audio_frames(notes) > WAV_FRAMES_MAX) {
    return "the song lasts " + ticks_text(notes_total_ticks(notes)) + ", too long for a WAV file";
  }
  return wav_write(fd, notes);
}
