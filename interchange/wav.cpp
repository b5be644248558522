// SPDX-License-Identifier: MIT
#include "interchange/wav.hpp"

#include <cstring>
#include <span>
#include <vector>

#include "interchange/audio_file.hpp"
#include "files/safe_write.hpp"
#include "sound/synth.hpp"

namespace {

// Writes a song as a 16-bit mono PCM WAV file. wav_header lays out the 44-byte RIFF header from a
// frame count. wav_write writes that header to the file descriptor, then each block of samples
// audio_render hands it, as little-endian bytes.
constexpr int CHANNELS = 1;
constexpr int BYTES_PER_SAMPLE = 2;
constexpr uint16_t FORMAT_PCM = 1;

// Writes the low 16 bits low byte first, whatever the machine's byte order.
void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void put32(uint8_t* at, uint32_t value) {
  put16(at, value & 0xFFFF);
  put16(at + 2, value >> 16);
}

}  // namespace

std::array<uint8_t, WAV_HEADER_BYTES> wav_header(uint64_t frames) {
  // Precondition: frames are at most WAV_FRAMES_MAX, so the byte count fits in 32 bits. For
  // example, 48000 frames give 96000 bytes.
  const auto data_bytes = static_cast<uint32_t>(frames * CHANNELS * BYTES_PER_SAMPLE);
  std::array<uint8_t, WAV_HEADER_BYTES> h{};
  std::memcpy(&h[0], "RIFF", 4);
  // RIFF counts what follows its own 8 bytes: 96000 + 44 - 8 = 96036.
  put32(&h[4], data_bytes + WAV_HEADER_BYTES - 8);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  put32(&h[16], 16);  // the format chunk's size
  put16(&h[20], FORMAT_PCM);
  put16(&h[22], CHANNELS);
  put32(&h[24], SYNTH_SAMPLE_RATE);
  put32(&h[28], SYNTH_SAMPLE_RATE * CHANNELS * BYTES_PER_SAMPLE);  // bytes a second
  put16(&h[32], CHANNELS * BYTES_PER_SAMPLE);                     // bytes a frame
  put16(&h[34], BYTES_PER_SAMPLE * 8);                             // bits a sample
  std::memcpy(&h[36], "data", 4);
  put32(&h[40], data_bytes);
  return h;
}

std::string wav_write(int fd, const Notes& notes) {
  const std::array<uint8_t, WAV_HEADER_BYTES> header = wav_header(audio_frames(notes));
  WriteOutcome outcome = write_bytes(fd, header);
  std::vector<uint8_t> bytes;
  audio_render(notes, [&](std::span<const int16_t> samples) {
    // After a failed write nothing more is written, and false goes back to audio_render.
    if (!outcome.written()) return false;
    bytes.resize(samples.size() * BYTES_PER_SAMPLE);
    // The cast keeps the two's-complement bits: -1 is written as FF FF.
    for (size_t i = 0; i < samples.size(); ++i) put16(&bytes[i * 2], static_cast<uint16_t>(samples[i]));
    outcome = write_bytes(fd, bytes);
    return outcome.written();
  });
  return outcome.message;
}
