// SPDX-License-Identifier: MIT
#pragma once
// WAV files written without a library: the 44-byte RIFF header of 16-bit
// PCM, mono, at the synthesiser's rate, then the samples, low byte first.
// The same bytes libsndfile writes for the song, where it cannot be loaded
// (a web page).
#include <array>
#include <cstdint>
#include <string>

#include "interchange/notes.hpp"

inline constexpr int WAV_HEADER_BYTES = 44;
// A WAV file counts its bytes in 32 bits.
inline constexpr uint64_t WAV_FRAMES_MAX = (0xFFFFFFFFull - 1024) / sizeof(int16_t);

// The header of a file of `frames` frames (at most WAV_FRAMES_MAX).
std::array<uint8_t, WAV_HEADER_BYTES> wav_header(uint64_t frames);

// Writes the rendered notes to the open file fd as WAV. Returns "" or what
// went wrong.
std::string wav_write(int fd, const Notes& notes);
