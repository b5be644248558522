// SPDX-License-Identifier: MIT
#include "cli/cli.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/args.hpp"
#include "cli/play.hpp"
#include "cli/report.hpp"
#include "sound/notation.hpp"
#include "console/ending.hpp"
#include "console/visible_text.hpp"
#include "interchange/interchange.hpp"
#include "interchange/play_string.hpp"
#include "files/path_parts.hpp"
#include "files/safe_write.hpp"
#include "songfile/disk.hpp"
#include "songfile/format.hpp"
#include "state/notes.hpp"
#include "state/version.hpp"

namespace {

constexpr const char* PROGRAM = "staverly";
// Files read on import: far more than the longest song needs.
constexpr size_t IMPORT_BYTES_MAX = 64u << 20;

constexpr const char* HELP = R"(Usage: staverly COMMAND [OPTION]...
Plays, exports, imports and describes Staverly songs (.sng files) without a screen.

Commands:
  play SONG [--from N] [--to N] [--loop]
      Play the song through the sound device (silently in time without one).
      On a terminal a status line shows the time and the note playing.
  export SONG OUT [--from N] [--to N] [--meter M] [--title T] [--force]
      Write the song in the format OUT's name asks for:
        .wav .flac .ogg   48000 Hz mono sound, as the speaker plays it
        .mid .midi        Standard MIDI File, the song's exact pitches and ticks
        .txt .mml  or -   PLAY string (BASIC music macro language); - for standard output
        .abc              ABC tune, notes spelled and barred by the meter
        .musicxml .xml    MusicXML score for notation programs
  import IN OUT.sng [--track N] [--channel N] [--tune X] [--voice V] [--transpose S] [--force]
      Make a song from a MIDI file (.mid .midi), an ABC tune (.abc) or a
      PLAY string (.txt .mml, or - for standard input).
  info SONG [--notes] [--clef C] [--beats N] [--tempo N]
      Notes, rests, length and range of the song; --notes lists every entry
      and how the editors draw it, marking those no key makes.

SONG is a song file (.sng), or a MIDI file, ABC tune or PLAY string, read as
import reads it; - is standard input. A file is read as what its contents
show (a MIDI file's header, an ABC tune's X: line, text), else as its name
says. No command writes over the file it reads.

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
  --force            replace an existing OUT
  --notes            list each entry: index, Hz, nearest note and cents, ticks, ms,
                     and its value on the stave
  --clef C, --beats N, --tempo N
                     the editors' set-up for --notes: treble or bass clef, beats
                     per whole note (4), tempo 0-9 (default: the song suggests it)
  -h, --help         show this help and exit
  --version          show the version and exit

Exit codes: 0 done, 64 wrong command line, 65 input not in its format,
66 input not readable, 73 output not made, 128 + N ended by signal N.
)";

// A message on standard error. Names from the command line and messages
// that quote a file are shown with their control characters escaped, so
// that nothing a file holds acts on the terminal.
void say(const std::string& what, const std::string& message) {
  std::fprintf(stderr, "%s: %s%s%s\n", PROGRAM, visible_text(what).c_str(), what.empty() ? "" : ": ",
               visible_text(message).c_str());
}

int usage_error(const std::string& message) {
  say("", message);
  std::fprintf(stderr, "Try 'staverly --help' for more information.\n");
  return EXIT_USAGE;
}

// Entries a song holds in the command's build; cli_run sets it.
size_t notes_max = 0;

// "-" in a message: what it stands for.
std::string shown_name(const std::string& path, const char* dash) { return path == "-" ? dash : path; }

// Standard output flushed; a failure (a full disk, a closed pipe) is told.
int flush_output() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  say("standard output", std::strerror(errno != 0 ? errno : EIO));
  return EXIT_CANNOT_CREATE;
}

// A name as the system resolves it: every link and "..", for a file that
// exists or one that would be made in a directory that exists; empty when
// neither can be told.
std::string resolved_path(const std::string& path) {
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string resolved = real;
    std::free(real);
    return resolved;
  }
  const PathParts parts = split_path(path);
  if (parts.base.empty() || parts.base == "." || parts.base == "..") return {};
  char* real_dir = ::realpath(parts.dir.c_str(), nullptr);
  if (real_dir == nullptr) return {};
  std::string resolved = real_dir;
  std::free(real_dir);
  return join_path(resolved, parts.base);
}

// Standard input to its end, or until an ending is asked (EINTR then).
int read_standard_input(InputRead& input) {
  uint8_t buffer[65536];
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::hours(24);
    const Waited waited = ending_wait(STDIN_FILENO, POLLIN, until);
    if (waited == Waited::ending) return EINTR;
    if (waited == Waited::time_up) continue;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    if (input.bytes.size() + static_cast<size_t>(n) > IMPORT_BYTES_MAX + 1) return EFBIG;
    input.bytes.insert(input.bytes.end(), buffer, buffer + n);
  }
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) input.file = FileId{st.st_dev, st.st_ino};
  return 0;
}

// The input of a command: a file, or standard input for "-". Up to one byte
// more than is read, so that a file too long is told; a song file longer
// than that is read as far as a song goes.
int read_input(const std::string& path, InputRead& input) {
  if (path != "-") return read_input_file(path, IMPORT_BYTES_MAX + 1, input);
  const int error = read_standard_input(input);
  if (error == 0) input.format = input_format(path, input.bytes);
  return error;
}

// What a command reads: a song file, or a MIDI file or PLAY string, which
// becomes the song it would import as.
struct LoadedSong {
  Notes entries;       // every entry the input gives
  Notes played;        // those that playback sounds
  SongFormat format = SongFormat::UNKNOWN;  // UNKNOWN for a song file
  std::string source;  // what a reader read (the MIDI track and channel)
  std::string others;  // what else the input holds that could be read (the MIDI file's other lines)
  double quarters_per_minute = 0;  // the input's tempo at its first note; 0 where it keeps none
  bool cut = false;    // the input held more notes than a song
  size_t in_input = 0; // when cut, the entries the input holds (0: not counted)
  InputRead input;
  int exit_code = 0;   // not 0 when it could not be read, and told
};

// The input read and its format found; 0, or the exit code once told.
int read_song(const std::string& path, LoadedSong& song) {
  if (const int error = read_input(path, song.input); error != 0) {
    if (error == EINTR && ending_signal() != 0) return 128 + ending_signal();
    say(path, error_text(error));
    return EXIT_NO_INPUT;
  }
  const std::vector<uint8_t>& bytes = song.input.bytes;
  song.format = song.input.format;
  if (song.format != SongFormat::UNKNOWN && !format_is_read(song.format)) {
    const bool sound = song.format == SongFormat::WAV || song.format == SongFormat::FLAC || song.format == SongFormat::OGG;
    say(path, format_name(song.format) + (sound ? ", which holds sound, not notes" : ", which is not read") +
                  ": songs are read from .sng, MIDI, ABC and PLAY files");
    return EXIT_DATA;
  }
  if (song.format != SongFormat::UNKNOWN && bytes.size() > IMPORT_BYTES_MAX) {
    say(path, std::strerror(EFBIG));
    return EXIT_NO_INPUT;
  }
  return 0;
}

// The input's bytes, once its notes are taken: up to 64 MB that playing or
// writing the song does not need.
void release_bytes(LoadedSong& song) { std::vector<uint8_t>().swap(song.input.bytes); }

// Options that choose what to read from one format only; the exit code
// when the input's format is another, once told.
int check_reading_options(const CliArgs& args, SongFormat format) {
  if (format != SongFormat::MIDI && (args.track != 0 || args.channel != 0)) {
    return usage_error("--track and --channel are for MIDI files");
  }
  if (format != SongFormat::ABC && (!args.tune.empty() || !args.voice.empty())) {
    return usage_error("--tune and --voice are for ABC files");
  }
  return 0;
}

// The song file an input was read from, opened again: by its name, or by
// the name in its directory that is the same file (one read in another
// letter case); -1 when neither opens.
int open_again(const std::string& path, const FileId& file) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == file.device && st.st_ino == file.inode) return fd;
  if (fd >= 0) ::close(fd);
  const PathParts parts = split_path(path);
  DIR* dir = ::opendir(parts.dir.c_str());
  if (dir == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_ino != file.inode) continue;
    found = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
    if (found >= 0 && (::fstat(found, &st) != 0 || st.st_dev != file.device || st.st_ino != file.inode)) {
      ::close(found);
      found = -1;
    }
    if (found >= 0) break;
  }
  ::closedir(dir);
  return found;
}

// The entries of a song file longer than the bytes read of it, counted
// over the whole file, which is mapped rather than read: a song file of any
// length is counted without memory of the program's own (the system's
// cache holds its pages); `read` when it cannot be opened again.
size_t whole_song_file_entries(const std::string& path, const InputRead& input, size_t read) {
  if (!input.file || path == "-") return read;
  const int fd = open_again(path, *input.file);
  if (fd < 0) return read;
  struct stat st {};
  size_t entries = read;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    const auto size = static_cast<size_t>(st.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      ::madvise(mapped, size, MADV_SEQUENTIAL);
      entries = song_file_entries(std::span<const uint8_t>(static_cast<const uint8_t*>(mapped), size));
      ::munmap(mapped, size);
    }
  }
  ::close(fd);
  return entries;
}

// The notes of the input read; 0, or the exit code once told.
int make_notes(const std::string& path, const CliArgs& args, LoadedSong& song) {
  const std::vector<uint8_t>& bytes = song.input.bytes;
  // A song file takes none of the options that choose what to read.
  if (song.format != SongFormat::UNKNOWN) {
    if (const int code = check_reading_options(args, song.format); code != 0) return code;
  }
  const ReadOptions options{args.track, args.channel, args.tune, args.voice, args.transpose, notes_max};
  const ReadNotes read = read_notes(song.format, bytes, options);
  if (!read.error.empty()) {
    say(path, read.error);
    return EXIT_DATA;
  }
  song.entries = read.notes;
  song.played = Notes(read.notes.begin(), read.notes.begin() + static_cast<std::ptrdiff_t>(read.played));
  song.source = read.source;
  song.others = read.others;
  song.quarters_per_minute = read.quarters_per_minute;
  song.cut = read.cut;
  song.in_input = read.in_input;
  // A song file is read as far as a song goes and a little more; how many
  // entries it holds is counted over all of it.
  if (song.format == SongFormat::UNKNOWN && bytes.size() > IMPORT_BYTES_MAX) {
    song.in_input = whole_song_file_entries(path, song.input, read.in_input);
  }
  release_bytes(song);
  return 0;
}

LoadedSong load_song(const std::string& path, const CliArgs& args) {
  LoadedSong song;
  song.exit_code = read_song(path, song);
  if (song.exit_code == 0) song.exit_code = make_notes(path, args, song);
  return song;
}

// "kept 4095 of 5000 entries", as the editors say it of a song cut to what
// they hold; empty when nothing was cut.
std::string kept_text(const LoadedSong& song) {
  if (!song.cut) return {};
  const std::string kept = std::to_string(song.entries.size());
  // A reader that stops at the first entry too many knows no more than that.
  return "kept " + kept + " of " +
         (song.in_input > song.entries.size() ? std::to_string(song.in_input) : "more than " + kept) + " entries";
}

// A song cut to what a song holds, told on standard error.
void tell_kept(const std::string& path, const LoadedSong& song) {
  if (song.cut) say(path, kept_text(song) + " (a song holds " + std::to_string(notes_max) + ")");
}

// What a reader made of an input, told as import tells it.
void tell_reading(const std::string& path, const LoadedSong& song) {
  if (!song.source.empty()) {
    const auto rests = static_cast<size_t>(std::count_if(song.entries.begin(), song.entries.end(), [](const Note& n) { return n.freq_hz == REST_PITCH; }));
    const size_t notes = song.entries.size() - rests;
    say(path, song.source + ": " + std::to_string(notes) + (notes == 1 ? " note, " : " notes, ") + std::to_string(rests) +
                  (rests == 1 ? " rest" : " rests"));
  }
  if (!song.others.empty()) say(path, "also in the file: " + song.others + "; --track and --channel choose");
  tell_kept(path, song);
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

// "a pipe", "a device": what a name that is no regular file stands for.
std::string file_kind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Whether the command may write `out`: never over the file it reads (by any
// name or link), and over an existing file only with --force. 0 when it
// may; else what is told and the exit code.
int check_output(const std::string& in, const InputRead& input, const std::string& out, bool force) {
  const std::string resolved_out = resolved_path(out);
  const bool same = (input.file && input.file->is(out)) ||
                    (in != "-" && !resolved_out.empty() && resolved_path(in) == resolved_out);
  if (same) {
    say(out, "is the file being read; the output must be another file");
    return EXIT_CANNOT_CREATE;
  }
  struct stat link {};
  if (::lstat(out.c_str(), &link) != 0) return 0;  // a new file; making it says what fails
  struct stat st {};
  if (::stat(out.c_str(), &st) != 0) {
    if (errno != ENOENT || !S_ISLNK(link.st_mode)) return 0;  // the write says what fails
    if (force) return 0;  // the write makes the file the link names, as a save does
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(out.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<size_t>(n) : 0);
    say(out, "a symbolic link to " + target + ", which does not exist (--force writes there)");
    return EXIT_CANNOT_CREATE;
  }
  if (S_ISDIR(st.st_mode)) {
    say(out, std::strerror(EISDIR));
    return EXIT_CANNOT_CREATE;
  }
  if (!S_ISREG(st.st_mode)) {
    say(out, file_kind(st.st_mode) + ", which is never replaced by a file");
    return EXIT_CANNOT_CREATE;
  }
  if (!force) {
    say(out, "already exists (--force replaces it)");
    return EXIT_CANNOT_CREATE;
  }
  return 0;
}

int run_info(const CliArgs& args) {
  const std::string& path = args.files[0];
  const LoadedSong song = load_song(path, args);
  if (song.exit_code != 0) return song.exit_code;
  std::printf("%s: ", visible_text(path).c_str());
  for (const std::string& line : info_summary(song.entries, song.played.size())) std::printf("%s\n", line.c_str());
  if (!song.source.empty()) {
    std::printf("read as %s: %s\n", format_name(song.format).c_str(), visible_text(song.source).c_str());
  }
  if (song.format == SongFormat::PLAY) std::printf("read as %s\n", format_name(song.format).c_str());
  if (song.cut) std::printf("%s (a song holds %zu); the figures above are of those kept\n", kept_text(song).c_str(), notes_max);
  if (args.notes) {
    StaveSetup setup;
    setup.bass_clef = args.clef == "bass";
    setup.beats_per_whole = static_cast<int16_t>(args.beats.value_or(setup.beats_per_whole));
    std::vector<uint16_t> durations;
    for (const Note& note : song.entries) durations.push_back(note.ticks);
    const std::optional<int16_t> suggested = suggest_tempo(durations, setup.beats_per_whole);
    setup.tempo = static_cast<int16_t>(args.tempo.value_or(suggested.value_or(setup.tempo)));
    setup.tempo_suggested = !args.tempo && suggested.has_value();
    for (const std::string& line : info_notes(song.entries, setup)) std::printf("%s\n", line.c_str());
  }
  return flush_output();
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

int ended_or(int code) { return ending_signal() != 0 ? 128 + ending_signal() : code; }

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
  LoadedSong song;
  if (const int code = read_song(path, song); code != 0) return code;
  if (out != "-") {
    if (const int code = check_output(path, song.input, out, args.force); code != 0) return code;
  }
  if (const int code = make_notes(path, args, song); code != 0) return code;
  tell_reading(path, song);
  if (const int code = select_notes(args, path, song.played); code != 0) return code;
  const ExportResult result =
      export_song(out, song.played, SongTiming{}, details, args.force ? ExistingFile::REPLACE : ExistingFile::KEEP);
  if (ending_signal() != 0) return ended_or(0);
  const std::string name = shown_name(out, "standard output");
  if (!result.error.empty()) {
    say(name, result.error == "already exists" ? "already exists (--force replaces it)" : result.error);
    return EXIT_CANNOT_CREATE;
  }
  if (!result.warning.empty()) say(name, result.warning);
  return 0;
}

int run_import(const CliArgs& args) {
  const std::string& in = args.files[0];
  const std::string& out = args.files[1];
  if (out == "-") return usage_error("-: a song is made as a file, not on standard output; name the song to make");
  LoadedSong song;
  if (const int code = read_song(in, song); code != 0) return code;
  if (song.format == SongFormat::UNKNOWN) {
    say(in, "not a MIDI file, an ABC tune or a PLAY string, which import reads (.mid, .midi, .abc, .txt, .mml, or - for "
            "standard input)");
    return EXIT_DATA;
  }
  if (const int code = check_reading_options(args, song.format); code != 0) return code;
  if (const int code = check_output(in, song.input, out, args.force); code != 0) return code;
  if (const int code = make_notes(in, args, song); code != 0) return code;
  tell_reading(in, song);
  // The digit to answer at the tempo question when the song is opened.
  if (song.quarters_per_minute > 0) say(in, file_tempo_text(song.quarters_per_minute));

  const std::vector<uint8_t> bytes = encode_notes(song.entries);
  const WriteOutcome outcome = write_file_through(out, args.force ? ExistingFile::REPLACE : ExistingFile::KEEP,
                                                  [&](int fd) { return write_bytes(fd, bytes); });
  if (ending_signal() != 0) return ended_or(0);
  if (outcome.error == EEXIST && !args.force) {
    say(out, "already exists (--force replaces it)");
    return EXIT_CANNOT_CREATE;
  }
  if (!outcome.written()) {
    say(out, outcome.message);
    return EXIT_CANNOT_CREATE;
  }
  return 0;
}

}  // namespace

int cli_run(int argc, char** argv, const BuildProfile& profile, SpeakerOpener open_speaker) {
  notes_max = static_cast<size_t>(profile.song_room());
  const ParsedArgs parsed = cli_parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!parsed.error.empty()) return usage_error(parsed.error);
  const CliArgs& args = parsed.args;
  if (args.help) {
    std::fputs(HELP, stdout);
    return flush_output();
  }
  if (args.version) {
    std::fputs(version_text(PROGRAM).c_str(), stdout);
    return flush_output();
  }
  if (args.command == "info") return run_info(args);
  if (args.command == "export" || args.command == "import") {
    // An ending signal stops the command where it is; a write under way is
    // undone, its temporary file removed (also when a second signal ends
    // the program at once). A file grown past the size limit fails as a
    // write does instead of ending the program.
    EndingSignals signals(remove_unfinished_file);
    std::signal(SIGXFSZ, SIG_IGN);
    return args.command == "export" ? run_export(args) : run_import(args);
  }
  LoadedSong song = load_song(args.files[0], args);
  if (song.exit_code != 0) return song.exit_code;
  tell_kept(args.files[0], song);
  if (const int code = select_notes(args, args.files[0], song.played); code != 0) return code;
  return cli_play(song.played, args.loop, open_speaker);
}
