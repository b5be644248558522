#include "cli/cli.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/args.hpp"
#include "cli/play.hpp"
#include "cli/report.hpp"
#include "interchange/abc.hpp"
#include "interchange/interchange.hpp"
#include "interchange/play_string.hpp"
#include "songfile/disk.hpp"
#include "songfile/format.hpp"
#include "songfile/songfile.hpp"
#include "state/state.hpp"

namespace {

constexpr const char* PROGRAM = "staverly";
// Files read on import: far more than the longest song needs.
constexpr size_t IMPORT_BYTES_MAX = 64u << 20;

constexpr const char* HELP = R"(Usage: staverly COMMAND [OPTION]...
Plays, exports, imports and describes Staverly songs (.sng files) without a screen.

Commands:
  play SONG.sng [--from N] [--to N] [--loop]
      Play the song through the sound device (silently in time without one).
      On a terminal a status line shows the time and the note playing.
  export SONG.sng OUT [--from N] [--to N] [--meter M] [--title T]
      Write the song in the format OUT's name asks for:
        .wav .flac .ogg   48000 Hz mono sound, as the speaker plays it
        .mid .midi        Standard MIDI File, the song's exact pitches and ticks
        .txt .mml  or -   PLAY string (BASIC music macro language); - for standard output
        .abc              ABC tune, notes spelled and barred by the meter
        .musicxml .xml    MusicXML score for notation programs
  import IN OUT.sng [--track N] [--channel N] [--tune X] [--voice V] [--transpose S] [--force]
      Make a song from a MIDI file (.mid .midi), an ABC tune (.abc) or a
      PLAY string (.txt .mml, or - for standard input).
  info SONG.sng [--notes]
      Notes, rests, length and range of the song; --notes lists every entry.

Options:
  --from N, --to N   first and last note, numbered from 0 as the editor counts them
  --loop             play again from the start until stopped
  --track N          MIDI track to import, 1 the first (default: the one with most notes)
  --channel N        MIDI channel to import, 1-16 (default: the one with most notes)
  --tune X           ABC tune to import by its X: number (default: the first)
  --voice V          ABC voice to import by its V: name (default: the first)
  --meter M          meter of an ABC or MusicXML score: 3/4, 6/8, none (default 4/4)
  --title T          title of an ABC or MusicXML score (default: OUT's name)
  --transpose S      semitones up (or down, below 0) on import
  --force            replace an existing OUT.sng
  --notes            list each entry: index, Hz, nearest note and cents, ticks, ms
  -h, --help         show this help and exit
  --version          show the version and exit

Exit codes: 0 done, 64 wrong command line, 65 input not in its format,
66 input not readable, 73 output not made, 128 + N ended by signal N.
)";

void say(const std::string& what, const std::string& message) {
  std::fprintf(stderr, "%s: %s%s%s\n", PROGRAM, what.c_str(), what.empty() ? "" : ": ", message.c_str());
}

int usage_error(const std::string& message) {
  say("", message);
  std::fprintf(stderr, "Try 'staverly --help' for more information.\n");
  return EXIT_USAGE;
}

std::string reason(int error) { return error == NOT_REGULAR_FILE ? "not a regular file" : std::strerror(error); }

// The song file's entries, as many as a song holds, in the song arrays.
struct LoadedSong {
  Notes entries;  // every entry the file gives
  Notes played;   // those that playback sounds
  int exit_code = 0;
};

LoadedSong load_song(const std::string& path) {
  LoadedSong song;
  std::vector<uint8_t> bytes;
  if (const int error = read_file_any_case(path, song_file_bytes_max(), bytes); error != 0) {
    say(path, reason(error));
    song.exit_code = EXIT_NO_INPUT;
    return song;
  }
  song_from_file(bytes);
  for (int i = 0; i < song_count; ++i) song.entries.push_back(Note{song_pitch[i], song_duration[i]});
  song.played = song_notes();
  return song;
}

// The notes from --from to --to; the exit code when they do not lie in the song.
int select_notes(const CliArgs& args, const std::string& path, Notes& notes) {
  if (!args.from && !args.to) return 0;
  const size_t count = notes.size();
  const size_t first = static_cast<size_t>(args.from.value_or(0));
  if (first >= count) {
    say(path, "--from " + std::to_string(first) + ": the song plays " + std::to_string(count) + " notes" +
                  (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : ""));
    return EXIT_USAGE;
  }
  const size_t last = std::min(static_cast<size_t>(args.to.value_or(static_cast<int>(count - 1))), count - 1);
  notes = Notes(notes.begin() + static_cast<std::ptrdiff_t>(first), notes.begin() + static_cast<std::ptrdiff_t>(last + 1));
  return 0;
}

int run_info(const CliArgs& args) {
  const std::string& path = args.files[0];
  const LoadedSong song = load_song(path);
  if (song.exit_code != 0) return song.exit_code;
  std::printf("%s: ", path.c_str());
  for (const std::string& line : info_summary(song.entries, song.played.size())) std::printf("%s\n", line.c_str());
  if (args.notes) {
    for (const std::string& line : info_notes(song.entries)) std::printf("%s\n", line.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : EXIT_CANNOT_CREATE;
}

// "3/4", "6/8", "C", "none": a meter a score can be barred by.
bool read_meter(const std::string& text, ScoreDetails& details) {
  if (text == "none") {
    details.free_meter = true;
    return true;
  }
  if (text == "C" || text == "C|") {
    details.beats_per_measure = text == "C" ? 4 : 2;
    details.beat_unit = text == "C" ? 4 : 2;
    return true;
  }
  const size_t slash = text.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == text.size() || slash > 2 || text.size() - slash - 1 > 2) return false;
  int beats = 0, unit = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == slash) continue;
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    (i < slash ? beats : unit) = (i < slash ? beats : unit) * 10 + (text[i] - '0');
  }
  if (beats < 1 || beats > 64 || unit < 1 || unit > 64 || (unit & (unit - 1)) != 0) return false;
  details.beats_per_measure = beats;
  details.beat_unit = unit;
  return true;
}

int run_export(const CliArgs& args) {
  const std::string& path = args.files[0];
  const std::string& out = args.files[1];
  if (song_format(out) == SongFormat::UNKNOWN) {
    return usage_error(out + ": the name must end in .wav, .flac, .ogg, .mid, .midi, .txt, .mml, .abc, .musicxml or .xml (or be -)");
  }
  ScoreDetails details;
  details.title = args.title;
  if (!args.meter.empty()) {
    if (song_format(out) != SongFormat::ABC && song_format(out) != SongFormat::MUSICXML) {
      return usage_error("--meter is for ABC and MusicXML scores");
    }
    if (!read_meter(args.meter, details)) {
      return usage_error("--meter takes a meter such as 3/4 or 6/8 (a beat of 1 to 64, a power of two) or none, not '" +
                         args.meter + "'");
    }
  }
  if (!args.title.empty() && song_format(out) != SongFormat::ABC && song_format(out) != SongFormat::MUSICXML) {
    return usage_error("--title is for ABC and MusicXML scores");
  }
  LoadedSong song = load_song(path);
  if (song.exit_code != 0) return song.exit_code;
  if (const int code = select_notes(args, path, song.played); code != 0) return code;
  const ExportResult result = export_song(out, song.played, {}, details);
  if (!result.error.empty()) {
    say(out, result.error);
    return EXIT_CANNOT_CREATE;
  }
  if (!result.warning.empty()) say(out, result.warning);
  return 0;
}

int read_input(const std::string& path, std::vector<uint8_t>& bytes) {
  if (path == "-") {
    uint8_t buffer[65536];
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;
      bytes.insert(bytes.end(), buffer, buffer + n);
      if (bytes.size() > IMPORT_BYTES_MAX) return EFBIG;
    }
  }
  const int error = read_file_any_case(path, IMPORT_BYTES_MAX + 1, bytes);
  if (error == 0 && bytes.size() > IMPORT_BYTES_MAX) return EFBIG;
  return error;
}

int run_import(const CliArgs& args) {
  const std::string& in = args.files[0];
  const std::string& out = args.files[1];
  const SongFormat format = song_format(in);
  if (format != SongFormat::MIDI && format != SongFormat::PLAY && format != SongFormat::ABC) {
    return usage_error(in + ": the name must end in .mid, .midi, .abc, .txt or .mml (or be -)");
  }
  if (format != SongFormat::MIDI && (args.track != 0 || args.channel != 0)) {
    return usage_error("--track and --channel are for MIDI files");
  }
  if (format != SongFormat::ABC && (!args.tune.empty() || !args.voice.empty())) {
    return usage_error("--tune and --voice are for ABC files");
  }
  if (!args.force && ::access(out.c_str(), F_OK) == 0) {
    say(out, "already exists (--force replaces it)");
    return EXIT_CANNOT_CREATE;
  }
  std::vector<uint8_t> bytes;
  if (const int error = read_input(in, bytes); error != 0) {
    say(in, reason(error));
    return EXIT_NO_INPUT;
  }
  const size_t max_notes = static_cast<size_t>(song_capacity() - 1);
  ReadNotes read;
  if (format == SongFormat::MIDI) {
    read = midi_read(bytes, MidiReadOptions{args.track, args.channel, args.transpose, max_notes});
  } else if (format == SongFormat::ABC) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    read = abc_read(text, AbcReadOptions{args.tune, args.voice, args.transpose, max_notes});
  } else {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    read = play_string_read(text, PlayReadOptions{args.transpose, max_notes});
  }
  if (!read.error.empty()) {
    say(in, read.error);
    return EXIT_DATA;
  }
  if (!read.source.empty()) {
    const auto rests = static_cast<size_t>(std::count_if(read.notes.begin(), read.notes.end(), [](const Note& n) { return n.freq_hz == REST_PITCH; }));
    const size_t notes = read.notes.size() - rests;
    say(in, read.source + ": " + std::to_string(notes) + (notes == 1 ? " note, " : " notes, ") + std::to_string(rests) +
                (rests == 1 ? " rest" : " rests"));
  }
  if (read.cut) say(in, "more notes than a song holds; the first " + std::to_string(max_notes) + " are kept");

  std::vector<uint16_t> pitch, duration;
  for (const Note& note : read.notes) {
    pitch.push_back(note.freq_hz);
    duration.push_back(note.ticks);
  }
  const std::vector<uint8_t> song = encode_song(pitch, duration);
  const int error = write_file_through(out, args.force ? ExistingFile::REPLACE : ExistingFile::KEEP,
                                       [&](int fd) { return write_bytes(fd, song); });
  if (error == EEXIST && !args.force) {
    say(out, "already exists (--force replaces it)");
    return EXIT_CANNOT_CREATE;
  }
  if (error != 0) {
    say(out, reason(error));
    return EXIT_CANNOT_CREATE;
  }
  return 0;
}

}  // namespace

int cli_run(int argc, char** argv, const BuildProfile& profile, SpeakerOpener open_speaker) {
  build_profile = &profile;
  state_clear_all();
  const ParsedArgs parsed = cli_parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!parsed.error.empty()) return usage_error(parsed.error);
  const CliArgs& args = parsed.args;
  if (args.help) {
    std::fputs(HELP, stdout);
    return 0;
  }
  if (args.version) {
    std::printf("%s %s\n", PROGRAM, STAVERLY_VERSION);
    return 0;
  }
  if (args.command == "info") return run_info(args);
  if (args.command == "export") return run_export(args);
  if (args.command == "import") return run_import(args);
  LoadedSong song = load_song(args.files[0]);
  if (song.exit_code != 0) return song.exit_code;
  if (const int code = select_notes(args, args.files[0], song.played); code != 0) return code;
  return cli_play(song.played, args.loop, open_speaker);
}
