// SPDX-License-Identifier: MIT
#include "songfile/format.hpp"

#include <algorithm>

#include "console/cp437.hpp"
#include "console/prompt.hpp"

namespace {

void put_word(std::vector<uint8_t>& bytes, uint16_t word) {
  bytes.push_back(static_cast<uint8_t>(word & 0xFF));
  bytes.push_back(static_cast<uint8_t>(word >> 8));
}

uint16_t word_at(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Record-based disks pad a file with 0x1A up to a whole record. Only a block
// that starts with padding running to the end of the file is taken for it:
// a pitch whose low byte is 0x1A (282 Hz is 0x011A) may begin a block of a
// real song and must load.
bool padding_from(std::span<const uint8_t> bytes, size_t offset) {
  if (offset % PAD_BLOCK_BYTES != 0) return false;
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(),
                     [](uint8_t b) { return b == PAD_BYTE; });
}

std::string lower_cp437(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) c = static_cast<char>(cp437_lower(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace

std::vector<uint8_t> encode_song(std::span<const uint16_t> pitch, std::span<const uint16_t> duration) {
  std::vector<uint8_t> bytes;
  const size_t count = std::min(pitch.size(), duration.size());
  bytes.reserve(count * 4);
  for (size_t i = 0; i < count; ++i) {
    put_word(bytes, pitch[i]);
    put_word(bytes, duration[i]);
  }
  return bytes;
}

namespace {

// Walks the notes of a song file, at most `capacity`, handing each to
// note(index, pitch, duration); returns how many there were.
template <typename NoteSink>
size_t walk_song(std::span<const uint8_t> bytes, size_t capacity, NoteSink note) {
  size_t count = 0;
  size_t offset = 0;
  while (count < capacity) {
    if (bytes.size() - offset < 2 || padding_from(bytes, offset)) break;
    const uint16_t p = word_at(bytes, offset);
    if (p == SONG_FILE_END_PITCH) break;
    offset += 2;
    uint16_t d = MISSING_DURATION;
    if (bytes.size() - offset >= 2) {
      d = word_at(bytes, offset);
      offset += 2;
    } else {
      offset = bytes.size();
    }
    note(count, p, d);
    ++count;
  }
  return count;
}

}  // namespace

size_t decode_song(std::span<const uint8_t> bytes, std::span<uint16_t> pitch, std::span<uint16_t> duration) {
  return walk_song(bytes, std::min(pitch.size(), duration.size()), [&](size_t i, uint16_t p, uint16_t d) {
    pitch[i] = p;
    duration[i] = d;
  });
}

std::vector<uint8_t> encode_notes(const Notes& notes) {
  std::vector<uint8_t> bytes;
  bytes.reserve(notes.size() * 4);
  for (const Note& note : notes) {
    put_word(bytes, note.freq_hz);
    put_word(bytes, note.ticks);
  }
  return bytes;
}

Notes decode_notes(std::span<const uint8_t> bytes, size_t max_notes) {
  Notes notes;
  walk_song(bytes.first(std::min(bytes.size(), song_bytes_for(max_notes))), max_notes,
            [&](size_t, uint16_t p, uint16_t d) { notes.push_back(Note{p, d}); });
  return notes;
}

size_t song_file_entries(std::span<const uint8_t> bytes) {
  return walk_song(bytes, bytes.size(), [](size_t, uint16_t, uint16_t) {});
}

size_t song_file_slots(std::span<const uint8_t> bytes) {
  // The padding begins at the first block start after the last byte that is
  // not padding.
  size_t kept = bytes.size();
  while (kept > 0 && bytes[kept - 1] == PAD_BYTE) --kept;
  const size_t end = std::min(bytes.size(), (kept + PAD_BLOCK_BYTES - 1) / PAD_BLOCK_BYTES * PAD_BLOCK_BYTES);
  return (end + 3) / 4;
}


std::string song_name_cut(std::string_view typed) { return std::string(typed.substr(0, SONG_NAME_MAX)); }

std::string song_file_name(std::string_view typed) {
  return cp437_to_utf8(song_name_cut(typed)) + std::string(SONG_EXTENSION);
}

std::optional<std::string> catalogue_name(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  if (lower_cp437(file_name.substr(dot)) != SONG_EXTENSION) return std::nullopt;
  std::optional<std::string> name = utf8_to_cp437(file_name.substr(0, dot));
  if (!name || name->empty() || name->size() > song_name_typed_max()) return std::nullopt;
  const char first = (*name)[0];
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return std::nullopt;
  // A typed name loses the blanks around it, and a tab is no key of a name.
  if (name->back() == ' ' || name->find('\t') != std::string::npos) return std::nullopt;
  // The list is written as text, where these codes ring, step back or start
  // a new line instead of showing a character: such a name would scramble
  // the list around it.
  if (name->find_first_of("\a\b\n\r") != std::string::npos) return std::nullopt;
  return name;
}

size_t song_name_typed_max() { return PROMPT_LINE_MAX; }

std::string catalogue_cell_name(const std::string& name) {
  if (name.size() <= SONG_NAME_MAX) return name;
  return name.substr(0, SONG_NAME_MAX - 1) + SONG_NAME_CUT_MARK;
}

bool catalogue_before(const std::string& a, const std::string& b) {
  const std::string la = lower_cp437(a), lb = lower_cp437(b);
  if (la != lb) return la < lb;
  return a < b;
}

std::string file_name_folded(std::string_view file_name) {
  std::optional<std::string> cp437 = utf8_to_cp437(file_name);
  if (!cp437) return std::string(file_name);
  return lower_cp437(*cp437);
}
