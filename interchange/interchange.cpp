#include "interchange/interchange.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interchange/audio_file.hpp"
#include "interchange/play_string.hpp"
#include "files/safe_write.hpp"

namespace {

std::string lower_extension(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  std::string extension(path.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

WriteOutcome write_text(int fd, std::string_view text) {
  return write_bytes(fd, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string count_text(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

const char* const EXPORT_FORMATS = "WAV (.wav), FLAC (.flac), Ogg (.ogg), MIDI (.mid) or PLAY (.txt, .mml)";

SongFormat song_format(std::string_view path) {
  if (path == "-") return SongFormat::PLAY;
  const std::string extension = lower_extension(path);
  if (extension == ".wav") return SongFormat::WAV;
  if (extension == ".flac") return SongFormat::FLAC;
  if (extension == ".ogg") return SongFormat::OGG;
  if (extension == ".mid" || extension == ".midi") return SongFormat::MIDI;
  if (extension == ".txt" || extension == ".mml") return SongFormat::PLAY;
  return SongFormat::UNKNOWN;
}

ExportResult export_song(const std::string& path, const Notes& notes, const SongTiming& timing) {
  ExportResult result;
  const SongFormat format = song_format(path);
  ContentWriter write_to;
  if (format == SongFormat::MIDI) {
    const MidiWritten midi = midi_write(notes, timing);
    if (midi.unwritable > 0) {
      result.warning = count_text(midi.unwritable, "note", "notes") + " above the highest MIDI key written as rests";
    }
    write_to = [bytes = midi.bytes](int fd) { return write_bytes(fd, bytes); };
  } else if (format == SongFormat::PLAY) {
    const PlayWritten play = play_string_write(notes);
    std::string warning;
    if (play.unwritable > 0) warning = count_text(play.unwritable, "note", "notes") + " outside octaves 0-6 written as pauses";
    if (play.untimed > 0) {
      if (!warning.empty()) warning += "; ";
      warning += count_text(play.untimed, "note", "notes") + " too long for a PLAY length, timed to the nearest it allows";
    }
    result.warning = warning;
    if (path == "-") {
      result.error = write_text(STDOUT_FILENO, play.text).message;
      return result;
    }
    write_to = [text = play.text](int fd) { return write_text(fd, text); };
  } else if (format == SongFormat::WAV || format == SongFormat::FLAC || format == SongFormat::OGG) {
    const AudioFormat audio = format == SongFormat::WAV ? AudioFormat::WAV : format == SongFormat::FLAC ? AudioFormat::FLAC : AudioFormat::OGG;
    write_to = [&notes, audio](int fd) { return WriteOutcome::because(audio_write(fd, audio, notes)); };
  } else {
    result.error = std::string("not a format songs are exported to; the name must end in one of ") + EXPORT_FORMATS;
    return result;
  }
  result.error = write_file_through(path, ExistingFile::REPLACE, write_to).message;
  return result;
}
