// SPDX-License-Identifier: MIT
#pragma once
// Sound files of a song: the samples the speaker sends to the sound device,
// written by libsndfile as WAV, FLAC or Ogg Vorbis, 48000 Hz mono
// (audio_file_sndfile.cpp); a web page, which cannot load libsndfile, writes
// WAV by itself and no FLAC or Ogg (audio_file_wav_only.cpp).
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "interchange/notes.hpp"

// Frames after the last note that still carry sound: the synthesiser's fade
// into silence, then the frames it holds back.
inline constexpr int AUDIO_TAIL_FRAMES = 104;

// Frames of the rendered song: every note's ticks x 480 and the tail.
uint64_t audio_frames(const Notes& notes);

// The samples the sound device receives when the notes play, from the first
// note's first frame (the synthesiser's own delay, a lead of silence, comes
// first) to the end of the tail, handed to `take` in pieces until it returns false.
void audio_render(const Notes& notes, const std::function<bool(std::span<const int16_t>)>& take);

enum class AudioFormat { WAV, FLAC, OGG };
// Writes the rendered notes to the open file fd (16-bit PCM for WAV and FLAC).
// Returns "" or what went wrong (a format this build cannot write too), in
// the system's words where a write failed. Through libsndfile, an ending
// asked (console/ending.hpp) stops the writing with an error.
std::string audio_write(int fd, AudioFormat format, const Notes& notes);
