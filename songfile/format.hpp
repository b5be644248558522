// SPDX-License-Identifier: MIT
#pragma once
// The .sng song file and song names, without touching the disk.
//
// A song file holds, for each note in the order of the song, its pitch word
// and then its duration word, each 16 bits, low byte first. There is no
// header, no count and no end mark: a song of n notes is 4n bytes, and a song
// without notes is an empty file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/notes.hpp"

inline constexpr size_t SONG_NAME_MAX = 8;           // characters of a song name that count
inline constexpr std::string_view SONG_EXTENSION = ".sng";
inline constexpr uint16_t MISSING_DURATION = 0xFFFF;     // duration of a note whose duration word is cut off
inline constexpr uint8_t PAD_BYTE = 0x1A;                // end-of-file byte of record-based disks
inline constexpr size_t PAD_BLOCK_BYTES = 128;           // their record size

// The bytes of a song of pitch.size() notes (duration holds as many).
std::vector<uint8_t> encode_song(std::span<const uint16_t> pitch, std::span<const uint16_t> duration);
// The bytes of a song of these notes.
std::vector<uint8_t> encode_notes(const Notes& notes);

// The notes of a song file, as many as pitch and duration hold at most;
// returns how many. The song ends at the end of the bytes, at a pitch word of
// 0xFFFF, or where a 128-byte block begins with padding that runs to the end
// of the file. A note whose duration word is cut off gets 0xFFFF; a single
// byte after the last word is ignored.
size_t decode_song(std::span<const uint8_t> bytes, std::span<uint16_t> pitch, std::span<uint16_t> duration);
// The same notes as a value, max_notes of them at most.
Notes decode_notes(std::span<const uint8_t> bytes, size_t max_notes);
// The bytes of a song file that decoding max_notes notes looks at.
inline constexpr size_t song_bytes_for(size_t max_notes) { return max_notes * 4; }

// How many notes a song file holds, by the same rules, however many.
size_t song_file_entries(std::span<const uint8_t> bytes);
// How many entries a save must write not to lose anything of a file: every
// 4 bytes up to the padding a load stops at, and a part of an entry at the
// end, counted past a pitch of 0xFFFF or an entry of 0 (which end a load or
// the stave's song early) too.
size_t song_file_slots(std::span<const uint8_t> bytes);

// The song name that counts: the first 8 characters (code page 437) of what
// was typed.
std::string song_name_cut(std::string_view typed);

// The file of a typed song name: its first 8 characters in UTF-8, then ".sng".
std::string song_file_name(std::string_view typed);

// The name a file is listed under in the catalogue (code page 437), or
// nothing when it is not listed: the extension must be "sng" in any letter
// case, and the name one that can be typed whole at the load prompt: 1 to
// SONG_NAME_TYPED_MAX characters, starting with a letter A-Z or a-z, shown by
// the screen's characters, ending in no blank and free of tabs and of the
// codes that written text acts on (bell, backspace, line feed, carriage
// return). Longer than SONG_NAME_MAX, it is shown cut (catalogue_cell_name).
std::optional<std::string> catalogue_name(std::string_view file_name);
// The longest song name the load prompt takes whole.
size_t song_name_typed_max();
// A listed name as its cell shows it: whole when it fits, else its first
// characters and SONG_NAME_CUT_MARK in the last column.
inline constexpr char SONG_NAME_CUT_MARK = '~';
std::string catalogue_cell_name(const std::string& name);

// Catalogue order: by name regardless of letter case, then by the codes.
bool catalogue_before(const std::string& a, const std::string& b);

// The form of a file name that two names differing only in letter case
// share; names the screen cannot show are compared as they are.
std::string file_name_folded(std::string_view file_name);
