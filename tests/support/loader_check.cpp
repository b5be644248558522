// SPDX-License-Identifier: MIT
#include "tests/support/loader_check.hpp"

#include <algorithm>
#include <vector>

#include "songfile/format.hpp"
#include "songfile/songfile.hpp"
#include "state/state.hpp"

namespace {

// Words the loader never has reason to write beyond the song: any of them
// still there after a load shows the entry was left alone.
constexpr uint16_t UNTOUCHED_PITCH = 0xBEEF;
constexpr uint16_t UNTOUCHED_DURATION = 0xCAFE;

// Reads a little-endian 16-bit word from offset and offset + 1, so the caller must leave two bytes
// there: bytes 0x06, 0x01 give 0x0106, which is 262.
uint16_t word_at(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// True only when offset falls on a 128-byte boundary and every byte from there to the end is 0x1A;
// an empty tail at such a boundary also counts, because all_of holds on an empty range.
bool padding_to_end(std::span<const uint8_t> bytes, size_t offset) {
  return offset % 128 == 0 && std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(),
                                          [](uint8_t b) { return b == 0x1A; });
}

std::string at(const char* what, size_t note) { return std::string(what) + " at note " + std::to_string(note); }

}  // namespace

// Fills the song with the untouched words and sets song_count to -7, so a loader that never sets
// the count fails the range check below.
std::string check_song_load(std::span<const uint8_t> bytes, const BuildProfile& profile) {
  build_profile = &profile;
  std::fill(std::begin(song_pitch), std::end(song_pitch), UNTOUCHED_PITCH);
  std::fill(std::begin(song_duration), std::end(song_duration), UNTOUCHED_DURATION);
  song_count = -7;

  const int16_t returned = song_from_file(bytes);
  if (returned != song_count) return "returned " + std::to_string(returned) + " but song_count is " + std::to_string(song_count);
  const int capacity = profile.song_capacity;
  // A build of capacity N holds at most N - 1 notes.
  if (song_count < 0 || song_count > capacity - 1) return "song_count " + std::to_string(song_count) + " out of range";
  const auto count = static_cast<size_t>(song_count);
  // Scans up to SONG_CAPACITY_MAX rather than the build's capacity, so stray writes past a smaller
  // build's limit are caught too.
  for (size_t i = count; i < static_cast<size_t>(SONG_CAPACITY_MAX); ++i) {
    if (song_pitch[i] != UNTOUCHED_PITCH || song_duration[i] != UNTOUCHED_DURATION) return at("written past the song", i);
  }

  // A load reads the first N - 1 notes' worth of the file.
  const std::span<const uint8_t> read = bytes.first(std::min(bytes.size(), static_cast<size_t>(capacity - 1) * 4));
  for (size_t i = 0; i < count; ++i) {
    const size_t offset = 4 * i;
    if (offset + 2 > read.size()) return at("note beyond the bytes", i);
    if (padding_to_end(read, offset)) return at("padding taken for a note", i);
    if (song_pitch[i] != word_at(read, offset)) return at("wrong pitch", i);
    if (song_pitch[i] == SONG_FILE_END_PITCH) return at("end word taken for a pitch", i);
    // A pitch whose duration word is cut off by the end of the read bytes must get
    // MISSING_DURATION: with 6 bytes and two notes, note 1 is at offset 4 and 4 + 4 > 6.
    const uint16_t duration = offset + 4 <= read.size() ? word_at(read, offset + 2) : MISSING_DURATION;
    if (song_duration[i] != duration) return at("wrong duration", i);
  }

  // The song ends for one of its reasons only.
  const size_t end = 4 * count;
  const bool full = count == static_cast<size_t>(capacity - 1);
  // Fewer than two bytes after the last note cannot hold another pitch: with 13 bytes and three
  // notes, end is 12 and one byte is left.
  const bool bytes_out = end >= read.size() || read.size() - end < 2;
  const bool end_word = !bytes_out && word_at(read, end) == SONG_FILE_END_PITCH;
  const bool padding = !bytes_out && padding_to_end(read, end);
  if (!(full || bytes_out || end_word || padding)) return at("stopped early", count);

  // A file read to its end saves back as the same bytes.
  if (end == bytes.size()) {
    // Only a file consumed exactly is compared: THREE_NOTES is 12 bytes, three notes give an end
    // of 12, and encoding them must reproduce all 12.
    const std::vector<uint8_t> saved =
        encode_song(std::span<const uint16_t>(song_pitch, count), std::span<const uint16_t>(song_duration, count));
    if (!std::equal(saved.begin(), saved.end(), bytes.begin(), bytes.end())) return "saved back differently";
  }
  // An empty string means no difference was found.
  return "";
}
