// SPDX-License-Identifier: MIT
#include "interchange/interchange.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/utf8.hpp"
#include "files/safe_write.hpp"
#include "interchange/abc.hpp"
#include "interchange/audio_file.hpp"
#include "interchange/musicxml.hpp"
#include "interchange/play_string.hpp"
#include "songfile/format.hpp"

namespace {

// Takes the text after the last dot only when that dot lies after the last slash, lowered so any
// letter case matches: "Songs/Tune.MID" gives ".mid", while "old.v2/tune" gives "" because its dot
// is in a folder name.
std::string lower_extension(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  std::string extension(path.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Hands the text's own characters to write_bytes as bytes, so nothing is re-encoded and no line
// ends are changed.
WriteOutcome write_text(int fd, std::string_view text) {
  return write_bytes(fd, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Counts with the right noun: 1 gives "1 note", 3 gives "3 notes".
std::string count_text(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The title a score gets when none is given: its file's name without the folder and extension.
std::string file_title(std::string_view path) {
  // Drops the folder, then the last extension; a name that begins with its only dot stays whole,
  // so "dir/.abc" gives ".abc" and "dir/waltz.abc" gives "waltz".
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

// A meter given in the details wins whole, beat and unit together; with beats_per_measure 0 both
// come from the timing instead, so a unit is never taken from one and a count from the other.
NotationOptions notation_options(std::string_view path, const SongTiming& timing, const ScoreDetails& details) {
  NotationOptions options;
  options.title = details.title.empty() ? file_title(path) : details.title;
  options.free_meter = details.free_meter;
  if (details.beats_per_measure > 0) {
    options.beats_per_measure = details.beats_per_measure;
    options.beat_unit = details.beat_unit;
  } else {
    options.beats_per_measure = timing.beats_per_measure;
    options.beat_unit = timing.beats_per_whole;
  }
  options.quarter_ticks = timing.quarter_ticks;
  return options;
}

// What a format could not hold of `count` notes, joined to the warning's
// other parts by "; ".
void add_warning(std::string& warning, size_t count, const char* what) {
  // Parts that count nothing add no words. With 2 silent and 1 untimed, the warning reads "2 notes
  // of no length left out; 1 note timed to the nearest value the notation has".
  if (count == 0) return;
  if (!warning.empty()) warning += "; ";
  warning += count_text(count, "note", "notes") + what;
}

std::string notation_warning(const NotationCounts& counts) {
  std::string warning;
  add_warning(warning, counts.silent, " of no length left out");
  add_warning(warning, counts.unwritable, " beyond the keys of a staff written as rests");
  add_warning(warning, counts.untimed, " timed to the nearest value the notation has");
  return warning;
}

// The view reads the same bytes, so it is valid only while the span's storage lives.
std::string_view text_of(std::span<const uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The size is checked first, so a short input answers false instead of being read past its end;
// "WAVE" at 8 needs 12 bytes.
bool starts_with(std::span<const uint8_t> bytes, std::string_view mark, size_t at = 0) {
  return bytes.size() >= at + mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Text: UTF-8 with no control characters but blanks and line ends. A song
// file is no such text: a length below 8192 ticks, as every note the editor
// enters, has a control character for its high byte.
bool is_text(std::span<const uint8_t> bytes) {
  // Empty bytes are not text, so an empty input shows no format and falls back to its name.
  if (bytes.empty()) return false;
  const std::string_view text = text_of(bytes);
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = utf8_next(text.substr(i));
    // Stopping at the first sequence that is not a whole character keeps a song file's binary
    // entries from passing as text.
    if (c.kind != Utf8Char::Kind::character) return false;
    const bool blank = c.ch == '\t' || c.ch == '\n' || c.ch == '\r' || c.ch == '\f';
    if (!blank && utf8_is_control(c.ch)) return false;
    i += c.length;
  }
  return true;
}

// An ABC file: text that says so on its first line, or holds a tune's X: line.
bool is_abc(std::span<const uint8_t> bytes) {
  const std::string_view text = text_of(bytes);
  // The text test comes first, so a binary file that holds "X:" at a line start is still not taken
  // for ABC.
  if (!is_text(bytes)) return false;
  if (text.starts_with("%abc")) return true;
  for (size_t line = 0; line < text.size();) {
    // Only a line's first two characters count, so "X:" inside a line does not make a tune.
    if (text.substr(line).starts_with("X:")) return true;
    const size_t end = text.find('\n', line);
    if (end == std::string_view::npos) break;
    line = end + 1;
  }
  return false;
}

// A MusicXML score: XML text (perhaps after a byte order mark) whose root is a score.
bool is_musicxml(std::span<const uint8_t> bytes) {
  // Only the first 4096 bytes are searched, so the root element must begin within them; the byte
  // order mark is dropped before "<?xml" is looked for.
  std::string_view text = text_of(bytes.first(std::min<size_t>(bytes.size(), 4096)));
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text.starts_with("<?xml") &&
         (text.find("<score-partwise") != std::string_view::npos || text.find("<score-timewise") != std::string_view::npos);
}

// How the bytes of each format begin, the most certain first: a format that
// is read from text comes before plain text, which takes any.
struct ContentMark {
  SongFormat format;
  bool (*shown_by)(std::span<const uint8_t> bytes);
};
// Order decides, as the first match wins: the binary marks are exact, MusicXML comes before ABC
// because XML text may hold a line starting with "X:", and PLAY comes last because any text passes
// is_text.
constexpr ContentMark CONTENT_MARKS[] = {
    {SongFormat::MIDI, [](std::span<const uint8_t> b) { return starts_with(b, "MThd"); }},
    {SongFormat::WAV, [](std::span<const uint8_t> b) { return starts_with(b, "RIFF") && starts_with(b, "WAVE", 8); }},
    {SongFormat::FLAC, [](std::span<const uint8_t> b) { return starts_with(b, "fLaC"); }},
    {SongFormat::OGG, [](std::span<const uint8_t> b) { return starts_with(b, "OggS"); }},
    {SongFormat::MUSICXML, is_musicxml},
    {SongFormat::ABC, is_abc},
    {SongFormat::PLAY, is_text},
};

}  // namespace

SongFormat format_by_content(std::span<const uint8_t> bytes) {
  for (const ContentMark& mark : CONTENT_MARKS) {
    if (mark.shown_by(bytes)) return mark.format;
  }
  return SongFormat::UNKNOWN;
}

// The name counts only for formats that are read, so bytes that show nothing, in a file named
// ".wav", are read as a song file (UNKNOWN), while an ".abc" name with undecodable bytes is still
// handed to the ABC reader, which reports what it cannot play.
SongFormat input_format(std::string_view path, std::span<const uint8_t> bytes) {
  const SongFormat shown = format_by_content(bytes);
  if (shown != SongFormat::UNKNOWN) return shown;
  const SongFormat named = song_format(path);
  return format_is_read(named) ? named : SongFormat::UNKNOWN;
}

int read_input_file(const std::string& path, size_t max_bytes, InputRead& input) {
  FileId file;
  if (const int error = read_file_any_case(path, max_bytes, input.bytes, &file); error != 0) {
    // A failed read resets the whole input, bytes and format too, so a caller never sees a part of
    // it.
    input = InputRead{};
    return error;
  }
  input.file = file;
  input.format = input_format(path, input.bytes);
  return 0;
}

bool format_is_read(SongFormat format) {
  // WAV, FLAC, Ogg and MusicXML are only written, never read.
  return format == SongFormat::MIDI || format == SongFormat::PLAY || format == SongFormat::ABC;
}

std::string format_name(SongFormat format) {
  switch (format) {
    case SongFormat::WAV: return "a WAV file";
    case SongFormat::FLAC: return "a FLAC file";
    case SongFormat::OGG: return "an Ogg file";
    case SongFormat::MIDI: return "a MIDI file";
    case SongFormat::PLAY: return "a PLAY string";
    case SongFormat::ABC: return "an ABC tune";
    case SongFormat::MUSICXML: return "a MusicXML score";
    case SongFormat::UNKNOWN: break;
  }
  return "a song";
}

namespace {

// Each reader gets only its own fields of the options; a format with no reader yields no notes and
// an error such as "a WAV file holds no notes to read".
ReadNotes read_other_format(SongFormat format, std::span<const uint8_t> bytes, const ReadOptions& options) {
  if (format == SongFormat::MIDI) {
    return midi_read(bytes, MidiReadOptions{options.track, options.channel, options.transpose, options.max_notes});
  }
  if (format == SongFormat::PLAY) return play_string_read(text_of(bytes), PlayReadOptions{options.transpose, options.max_notes});
  if (format == SongFormat::ABC) {
    return abc_read(text_of(bytes), AbcReadOptions{options.tune, options.voice, options.transpose, options.max_notes});
  }
  ReadNotes none;
  none.error = format_name(format) + " holds no notes to read";
  return none;
}

}  // namespace

ReadNotes read_notes(SongFormat format, std::span<const uint8_t> bytes, const ReadOptions& options) {
  if (format == SongFormat::UNKNOWN) {
    ReadNotes song;
    // A song file keeps up to max_notes entries, but played counts only those notes_played finds;
    // cut is set when the bytes hold more entries than were kept, as when 150 entries meet a
    // max_notes of 100.
    song.notes = decode_notes(bytes, options.max_notes);
    song.played = notes_played(song.notes).size();
    song.in_input = song_file_entries(bytes);
    song.cut = song.in_input > song.notes.size();
    return song;
  }
  ReadNotes read = read_other_format(format, bytes, options);
  // Another format's reader gives only notes that sound, so played is simply their count.
  read.played = read.notes.size();  // every note another format gives plays
  return read;
}

const char* const EXPORT_FORMATS =
    "WAV (.wav), FLAC (.flac), Ogg (.ogg), MIDI (.mid), PLAY (.txt, .mml), ABC (.abc) or MusicXML (.musicxml, .xml)";

SongFormat song_format(std::string_view path) {
  // "-" is tested before any extension, so it always means a PLAY string.
  if (path == "-") return SongFormat::PLAY;
  const std::string extension = lower_extension(path);
  if (extension == ".wav") return SongFormat::WAV;
  if (extension == ".flac") return SongFormat::FLAC;
  if (extension == ".ogg") return SongFormat::OGG;
  if (extension == ".mid" || extension == ".midi") return SongFormat::MIDI;
  if (extension == ".txt" || extension == ".mml") return SongFormat::PLAY;
  if (extension == ".abc") return SongFormat::ABC;
  if (extension == ".musicxml" || extension == ".xml") return SongFormat::MUSICXML;
  return SongFormat::UNKNOWN;
}

ExportResult export_song(const std::string& path, const Notes& notes, const SongTiming& timing, const ScoreDetails& details,
                         ExistingFile existing) {
  ExportResult result;
  const SongFormat format = song_format(path);
  // Each branch builds a writer that write_file_through calls with the open file; the MIDI bytes
  // and the text are captured into it by value or move, so they outlive the branch's locals.
  ContentWriter write_to;
  if (format == SongFormat::MIDI) {
    const MidiWritten midi = midi_write(notes, timing);
    add_warning(result.warning, midi.unwritable, " above the highest MIDI key written as rests");
    write_to = [bytes = midi.bytes](int fd) { return write_bytes(fd, bytes); };
  } else if (format == SongFormat::PLAY) {
    const PlayWritten play = play_string_write(notes);
    add_warning(result.warning, play.unwritable, " outside octaves 0-6 written as pauses");
    add_warning(result.warning, play.untimed, " too long for a PLAY length, timed to the nearest it allows");
    add_warning(result.warning, play.silent, " of no length left out");
    // Standard output is written directly, not through write_file_through, so `existing` plays no
    // part there.
    if (path == "-") {
      result.error = write_text(STDOUT_FILENO, play.text).message;
      return result;
    }
    write_to = [text = play.text](int fd) { return write_text(fd, text); };
  } else if (format == SongFormat::ABC || format == SongFormat::MUSICXML) {
    const NotationOptions options = notation_options(path, timing, details);
    std::string text;
    ScoreSize size;
    if (format == SongFormat::ABC) {
      AbcWritten abc = abc_write(notes, options);
      result.warning = notation_warning(abc.counts);
      text = std::move(abc.text);
      size = abc.size;
    } else {
      MusicXmlWritten xml = musicxml_write(notes, options);
      result.warning = notation_warning(xml.counts);
      text = std::move(xml.text);
      size = xml.size;
    }
    if (size.too_long) {
      result.error = score_too_long_text(size);
      // A score too long to write reports only that; its warning about notes would describe a file
      // that is not made.
      result.warning.clear();
      return result;
    }
    write_to = [text = std::move(text)](int fd) { return write_text(fd, text); };
  } else if (format == SongFormat::WAV || format == SongFormat::FLAC || format == SongFormat::OGG) {
    const AudioFormat audio = format == SongFormat::WAV ? AudioFormat::WAV : format == SongFormat::FLAC ? AudioFormat::FLAC : AudioFormat::OGG;
    // The notes are captured by reference, which holds because the writer runs within
    // write_file_through, before export_song returns; rendering and encoding happen inside it.
    write_to = [&notes, audio](int fd) { return WriteOutcome::because(audio_write(fd, audio, notes)); };
  } else {
    result.error = std::string("not a format songs are exported to; the name must end in one of ") + EXPORT_FORMATS;
    return result;
  }
  const WriteOutcome outcome = write_file_through(path, existing, write_to);
  // A refusal to replace reads as "already exists"; every other outcome passes on its own message,
  // empty when the file was made.
  if (outcome.error == EEXIST && existing == ExistingFile::KEEP) {
    result.error = "already exists";
  } else {
    result.error = outcome.message;
  }
  return result;
}
