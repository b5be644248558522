#pragma once
// Interchange: songs to and from the formats other programs read. The
// readers and writers of each format are pure (midi.hpp, play_string.hpp,
// audio_file.hpp); these pick one by a file's name and do the file's I/O.
#include <cstddef>
#include <string>
#include <string_view>

#include "interchange/midi.hpp"
#include "interchange/notation.hpp"
#include "interchange/notes.hpp"

enum class SongFormat { UNKNOWN, WAV, FLAC, OGG, MIDI, PLAY, ABC, MUSICXML };

// The format a file name asks for, by its extension in any letter case:
// .wav .flac .ogg .mid .midi, .txt or .mml for a PLAY string, .abc,
// .musicxml or .xml; "-" (standard output or input) is a PLAY string.
SongFormat song_format(std::string_view path);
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
// either made whole or not at all, and replaces one of the same name. "-"
// writes a PLAY string to standard output. The timing goes into MIDI files
// and scores (ABC, MusicXML), and the details into scores.
ExportResult export_song(const std::string& path, const Notes& notes, const SongTiming& timing = {},
                         const ScoreDetails& details = {});
