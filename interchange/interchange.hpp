// SPDX-License-Identifier: MIT
#pragma once
// Interchange: songs to and from the formats other programs read. The
// readers and writers of each format are pure (midi.hpp, play_string.hpp,
// audio_file.hpp); these pick one by a file's name and do the file's I/O.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/safe_write.hpp"
#include "interchange/midi.hpp"
#include "interchange/notation.hpp"
#include "interchange/notes.hpp"
#include "songfile/disk.hpp"

enum class SongFormat { UNKNOWN, WAV, FLAC, OGG, MIDI, PLAY, ABC, MUSICXML };

// The format a file name asks for, by its extension in any letter case:
// .wav .flac .ogg .mid .midi, .txt or .mml for a PLAY string, .abc,
// .musicxml or .xml; "-" (standard output or input) is a PLAY string.
SongFormat song_format(std::string_view path);
// The format a file's bytes show, whatever its name: a MIDI header, the
// marks of a WAV, FLAC or Ogg file, a MusicXML score, an ABC tune, other
// text (a PLAY string); UNKNOWN when they show none, as a song file's bytes do.
SongFormat format_by_content(std::span<const uint8_t> bytes);
// The format an input is read as: what its bytes show, else what its name
// asks for among the formats that are read; UNKNOWN for a song file.
SongFormat input_format(std::string_view path, std::span<const uint8_t> bytes);
// An input of a command read whole: its bytes, the file they came from and
// the format they are read as.
struct InputRead {
  std::vector<uint8_t> bytes;
  std::optional<FileId> file;  // none for standard input that is a pipe or terminal
  SongFormat format = SongFormat::UNKNOWN;
};
// Reads at most max_bytes of the file at path (found in any letter case of
// its name, as songs are) and finds its format (input_format); 0, or the
// system's error number, and then input holds nothing.
int read_input_file(const std::string& path, size_t max_bytes, InputRead& input);
// Whether notes are read from files of the format.
bool format_is_read(SongFormat format);
// "a MIDI file", "a WAV file": the format as a message names it.
std::string format_name(SongFormat format);

struct ReadOptions {
  int track = 0;      // MIDI: 1 for the first track chunk; 0 chooses
  int channel = 0;    // MIDI: 1-16; 0 chooses
  std::string tune;   // ABC: the X: number of the tune; empty for the first
  std::string voice;  // ABC: the V: name of the voice; empty for the first
  int transpose = 0;  // semitones added to every note
  size_t max_notes = SONG_CAPACITY_MAX - 1;  // notes kept at most: a song's
};
// The notes of an input in a format that is read (format_is_read), or of a
// song file (SongFormat::UNKNOWN: every entry it holds, up to
// options.max_notes, whatever plays, and how many the bytes hold; the
// options of the other formats are not looked at).
ReadNotes read_notes(SongFormat format, std::span<const uint8_t> bytes, const ReadOptions& options);

// "WAV (.wav), FLAC (.flac), ... MusicXML (.musicxml, .xml)": what export_song takes.
extern const char* const EXPORT_FORMATS;

struct ExportResult {
  std::string error;    // why the file was not made, without its name; empty when it was
  std::string warning;  // what the format could not hold, without the name; empty when all went in
};
// What a written score says beyond the notes and their timing.
struct ScoreDetails {
  std::string title;          // empty: the file's name without its extension
  int beats_per_measure = 0;  // the meter, 3 of 3/4; 0: the timing's, else 4/4
  int beat_unit = 0;          // the meter's beat, a power of two
  bool free_meter = false;    // no meter, no bar lines
};

// Writes the notes to path in the format its name asks for; the file is
// either made whole or not at all, and replaces one of the same name unless
// `existing` keeps it (the error then says it exists). "-" writes a PLAY
// string to standard output. The timing goes into MIDI files and scores
// (ABC, MusicXML), and the details into scores. An ending asked while sound
// is written stops it, and nothing is made.
ExportResult export_song(const std::string& path, const Notes& notes, const SongTiming& timing = {},
                         const ScoreDetails& details = {}, ExistingFile existing = ExistingFile::REPLACE);
