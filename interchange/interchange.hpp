#pragma once
// Interchange: songs to and from the formats other programs read. The
// readers and writers of each format are pure (midi.hpp, play_string.hpp,
// audio_file.hpp); these pick one by a file's name and do the file's I/O.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "interchange/midi.hpp"
#include "interchange/notes.hpp"
#include "songfile/disk.hpp"

enum class SongFormat { UNKNOWN, WAV, FLAC, OGG, MIDI, PLAY };

// The format a file name asks for, by its extension in any letter case:
// .wav .flac .ogg .mid .midi, .txt or .mml for a PLAY string; "-" (standard
// output or input) is a PLAY string.
SongFormat song_format(std::string_view path);
// The format a file's bytes show, whatever its name: a MIDI header, the
// marks of a WAV, FLAC or Ogg file, text (a PLAY string); UNKNOWN when they
// show none, as a song file's bytes do.
SongFormat format_by_content(std::span<const uint8_t> bytes);
// The format an input is read as: what its bytes show, else what its name
// asks for among the formats that are read (MIDI, PLAY); UNKNOWN for a song
// file.
SongFormat input_format(std::string_view path, std::span<const uint8_t> bytes);
// Whether notes are read from files of the format.
bool format_is_read(SongFormat format);
// "a MIDI file", "a WAV file": the format as a message names it.
std::string format_name(SongFormat format);

struct ReadOptions {
  int track = 0;      // MIDI: 1 for the first track chunk; 0 chooses
  int channel = 0;    // MIDI: 1-16; 0 chooses
  int transpose = 0;  // semitones added to every note
  size_t max_notes = SONG_CAPACITY_MAX - 1;  // notes kept at most: a song's
};
// The notes of an input in a format that is read (format_is_read).
ReadNotes read_notes(SongFormat format, std::span<const uint8_t> bytes, const ReadOptions& options);

// "WAV, FLAC, Ogg, MIDI (.mid) or PLAY (.txt, .mml)": what export_song takes.
extern const char* const EXPORT_FORMATS;

struct ExportResult {
  std::string error;    // why the file was not made, without its name; empty when it was
  std::string warning;  // what the format could not hold, without the name; empty when all went in
};
// Writes the notes to path in the format its name asks for; the file is
// either made whole or not at all, and replaces one of the same name unless
// `existing` keeps it (the error then says it exists). "-" writes a PLAY
// string to standard output. The timing goes into MIDI files. An ending
// asked while sound is written stops it, and nothing is made.
ExportResult export_song(const std::string& path, const Notes& notes, const SongTiming& timing = {},
                         ExistingFile existing = ExistingFile::REPLACE);
