// SPDX-License-Identifier: MIT
#include "interchange/play_string.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "console/utf8.hpp"
#include "console/visible_text.hpp"
#include "sound/sound.hpp"
#include "sound/synth.hpp"
#include "state/notes.hpp"

namespace {

constexpr int NOTES = 84;  // seven octaves, C of octave 0 to B of octave 6
constexpr int MIN_TEMPO = 32, MAX_TEMPO = 255;
constexpr int MIN_LENGTH = 1, MAX_LENGTH = 64;
constexpr int MAX_OCTAVE = 6;
constexpr size_t STATEMENT_CHARACTERS = 200;  // characters of a written line, well inside BASIC's 255 a string
// The PC sounds note n of a string (octave x 12 + semitone) as the editor's
// note n + 12: O2 A is 440 Hz, and octave 3, which BASIC's manuals say
// starts at middle C, starts at 523 Hz.
constexpr int SOUNDING_SHIFT = 12;
constexpr int MAX_DOTS = 40;  // the writer's longest note: 24000 x 1.5^40 / 32 ticks, far past any song
// Ticks are counted in double precision up to here; a song is far shorter.
constexpr double MAX_TICKS = 1e15;

// Semitones above C of each letter A-G.
constexpr int LETTER_SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};
const char* const NOTE_LETTERS[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Ticks a note of 1/length of a whole note with `dots` dots lasts at `tempo`
// quarter notes a minute: a quarter is 6000 / tempo ticks of 10 ms, and each
// dot makes the note half as long again. Writer and reader both count time
// with this one function, so the writer sees exactly what the reader will.
constexpr auto DOT_FACTORS = [] {
  std::array<double, MAX_DOTS + 1> factors{};
  double factor = 1.0;
  for (double& f : factors) {
    f = factor;
    factor *= 1.5;
  }
  return factors;
}();

double play_ticks(int tempo, int length, int dots) {
  const double factor = dots <= MAX_DOTS ? DOT_FACTORS[static_cast<size_t>(dots)] : std::pow(1.5, dots);
  return 24000.0 * factor / (static_cast<double>(tempo) * length);
}

// The song tick nearest a point of the time line.
uint64_t nearest_tick(double ticks) { return static_cast<uint64_t>(std::floor(ticks + 0.5)); }

// The editor's pitch of each note its tables hold, by note number (0 is C of
// octave 0): the treble table from G below middle C up, the bass table (half
// its values, as the bass clef sounds them) below that. The bass table's
// second entry, a C flat that sounds above the table's B, is no note of its own.
struct TablePitches {
  int first = 0;               // note number of pitches[0]
  std::vector<uint16_t> pitches;
};

TablePitches table_pitches() {
  std::vector<uint16_t> treble;
  for (uint16_t hz : treble_pitch_table) {
    if (treble.empty() || hz > treble.back()) treble.push_back(hz);
  }
  std::vector<uint16_t> bass;
  for (size_t i = 0; i < 37; ++i) {
    if (i == 1) continue;
    const auto hz = static_cast<uint16_t>(bass_pitch_table[i] / 2);
    if (hz >= treble.front()) break;
    if (bass.empty() || bass_pitch_table[i] / 2 > bass.back()) bass.push_back(hz);
  }
  constexpr int TREBLE_FIRST = 31;  // G of octave 2, the treble table's lowest note
  TablePitches table;
  table.first = TREBLE_FIRST - static_cast<int>(bass.size());
  table.pitches = bass;
  table.pitches.insert(table.pitches.end(), treble.begin(), treble.end());
  return table;
}

uint16_t table_frequency(const TablePitches& table, int note) {
  const int last = table.first + static_cast<int>(table.pitches.size()) - 1;
  double hz = 0;
  if (note < table.first) {
    const int octaves = (table.first - note + 11) / 12;
    hz = std::trunc(table.pitches[static_cast<size_t>(note + 12 * octaves - table.first)] * std::exp2(-octaves));
  } else if (note > last) {
    const int octaves = (note - last + 11) / 12;
    hz = table.pitches[static_cast<size_t>(note - 12 * octaves - table.first)] * std::exp2(octaves);
  } else {
    hz = table.pitches[static_cast<size_t>(note - table.first)];
  }
  return song_pitch_of(hz);
}

int digits(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }
bool power_of_two(int value) { return (value & (value - 1)) == 0; }

// --- Writing ---------------------------------------------------------------

struct Timing {
  int tempo = 0;
  int length = 0;
  int dots = 0;
  double end = 0;  // where the note ends on the reader's time line
};

class TimingSearch {
 public:
  TimingSearch(int tempo, int length) : tempo_(tempo), length_(length) {}

  // The timing of a note from `start` that ends at tick `target` (exactly,
  // or one tick late, which keeps every note and the total within a tick),
  // the cheapest to write; else the nearest there is (the shortest note of
  // all, T255 L64, lasts 1.47 ticks, and the longest dotted ones are sparse).
  std::pair<Timing, bool> choose(double start, double target) {
    const double window_low = target - 0.5 - start, window_high = target + 1.5 - start;
    std::optional<Timing> best, nearest;
    int best_cost = 0;
    double nearest_miss = 0;
    for (int dots = 0; dots <= MAX_DOTS; ++dots) {
      const double whole = play_ticks(1, 1, dots);  // ticks x tempo x length
      // Past the window even at their shortest: so are all with more dots.
      if (whole / (MAX_TEMPO * MAX_LENGTH) > window_high && nearest) break;
      // Short of the window even at their longest.
      if (whole / MIN_TEMPO < window_low && dots < MAX_DOTS) continue;
      for (int length = MIN_LENGTH; length <= MAX_LENGTH; ++length) {
        const double ideal = whole / (length * std::max(target - start, 0.5));
        const int near = std::clamp(static_cast<int>(std::lround(ideal)), MIN_TEMPO, MAX_TEMPO);
        for (int tempo : {tempo_, near, std::clamp(near - 1, MIN_TEMPO, MAX_TEMPO), std::clamp(near + 1, MIN_TEMPO, MAX_TEMPO)}) {
          const Timing timing{tempo, length, dots, start + play_ticks(tempo, length, dots)};
          const double miss = std::abs(timing.end - target);
          if (!nearest || miss < nearest_miss) {
            nearest = timing;
            nearest_miss = miss;
          }
          const int64_t off = static_cast<int64_t>(nearest_tick(timing.end)) - static_cast<int64_t>(target);
          if (off != 0 && off != 1) continue;
          const int cost = (off == 0 ? 0 : 1000) + (tempo != tempo_ ? 1 + digits(tempo) : 0) +
                           (length != length_ ? digits(length) : 0) + (power_of_two(length) ? 0 : 2) + dots;
          if (!best || cost < best_cost) {
            best = timing;
            best_cost = cost;
          }
        }
      }
    }
    if (best) {
      tempo_ = best->tempo;
      return {*best, true};
    }
    tempo_ = nearest->tempo;
    return {*nearest, false};
  }

 private:
  int tempo_;
  int length_;
};

// The tempo and default length that time the song's most common note as a
// plain quarter, eighth, half... where one does.
std::pair<int, int> opening_timing(const Notes& notes) {
  std::map<uint16_t, size_t> counts;
  for (const Note& note : notes) {
    if (note.ticks > 0) ++counts[note.ticks];
  }
  uint16_t common = 60;
  size_t most = 0;
  for (const auto& [ticks, count] : counts) {
    if (count > most) {
      common = ticks;
      most = count;
    }
  }
  for (int length : {4, 8, 2, 16, 1, 32, 64}) {
    for (int tempo = MIN_TEMPO; tempo <= MAX_TEMPO; ++tempo) {
      if (nearest_tick(play_ticks(tempo, length, 0)) == common && std::abs(play_ticks(tempo, length, 0) - common) < 1e-9) {
        return {tempo, length};
      }
    }
  }
  return {std::clamp(static_cast<int>(std::lround(6000.0 / common)), MIN_TEMPO, MAX_TEMPO), 4};
}

}  // namespace

uint16_t play_note_frequency(int note) { return table_frequency(table_pitches(), note + SOUNDING_SHIFT); }

PlayWritten play_string_write(const Notes& notes) {
  PlayWritten written;
  const TablePitches table = table_pitches();
  std::array<double, NOTES> note_hz{};
  for (int n = 0; n < NOTES; ++n) note_hz[static_cast<size_t>(n)] = table_frequency(table, n + SOUNDING_SHIFT);
  const double lowest = note_hz.front() * std::exp2(-0.5 / 12), highest = note_hz.back() * std::exp2(0.5 / 12);

  const std::pair<int, int> opened = opening_timing(notes);
  const int tempo = opened.first, length = opened.second;
  // Statements of at most STATEMENT_CHARACTERS characters, one a line, broken between
  // commands: each line starts with the tempo, length and articulation and
  // names its first octave, so that each is a whole PLAY string for BASIC,
  // whose strings hold 255 characters.
  std::string& out = written.text;
  auto opening = [length](int line_tempo) {
    return "T" + std::to_string(line_tempo) + "L" + std::to_string(length) + "ML";
  };
  std::string line = opening(tempo);
  TimingSearch search(tempo, length);
  int current_tempo = tempo, octave = -1;
  double time = 0;      // where the reader stands on its time line
  uint64_t target = 0;  // where the song's notes end, in ticks, carrying any note that could not be timed
  for (const Note& note : notes) {
    if (note.ticks == 0) {  // the shortest PLAY note lasts more than a tick
      ++written.silent;
      continue;
    }
    std::optional<int> written_note;
    if (synth_audible(note.freq_hz)) {
      if (note.freq_hz < lowest || note.freq_hz > highest) {
        ++written.unwritable;
      } else {
        const double hz = note.freq_hz;
        written_note = static_cast<int>(std::min_element(note_hz.begin(), note_hz.end(), [&](double a, double b) {
                                          return std::abs(std::log(a / hz)) < std::abs(std::log(b / hz));
                                        }) - note_hz.begin());
      }
    }
    target += note.ticks;
    const std::pair<Timing, bool> chosen = search.choose(time, static_cast<double>(target));
    const Timing timing = chosen.first;
    if (!chosen.second) {
      ++written.untimed;
      target = nearest_tick(timing.end);  // later notes keep their own lengths
    }
    // The commands of the note, from the tempo and octave it follows.
    auto commands = [&](int from_tempo, int from_octave) {
      std::string text;
      if (timing.tempo != from_tempo) text += "T" + std::to_string(timing.tempo);
      if (written_note) {
        const int note_octave = *written_note / 12;
        if (note_octave == from_octave + 1 && from_octave >= 0) {
          text += ">";
        } else if (note_octave == from_octave - 1) {
          text += "<";
        } else if (note_octave != from_octave) {
          text += "O" + std::to_string(note_octave);
        }
        text += NOTE_LETTERS[*written_note % 12];
        if (timing.length != length) text += std::to_string(timing.length);
      } else {
        text += "P" + std::to_string(timing.length);
      }
      text.append(static_cast<size_t>(timing.dots), '.');
      return text;
    };
    std::string text = commands(current_tempo, octave);
    if (line.size() + text.size() > STATEMENT_CHARACTERS) {
      out += line + "\n";
      line = opening(timing.tempo);
      octave = -1;  // a line names its own first octave
      text = commands(timing.tempo, octave);
    }
    line += text;
    current_tempo = timing.tempo;
    if (written_note) octave = *written_note / 12;
    time = timing.end;
  }
  out += line + "\n";
  return written;
}

// --- Reading ---------------------------------------------------------------

namespace {

struct PlayError {
  std::string reason;
};

// A character of the text as a message shows it: as the file has it when
// it is printable, else each of its bytes as \xNN (a NUL, a control
// character, bytes that are no UTF-8 character), so that a message is never
// cut short nor sends the terminal anything but text.
std::string shown_character(std::string_view text, size_t at) {
  const Utf8Char c = utf8_next(text.substr(at));
  return visible_text(text.substr(at, c.kind == Utf8Char::Kind::character ? c.length : 1));
}

// Whether the text is a BASIC program, of which only what stands in double
// quotes is PLAY strings. A quote right after an X is no such string: the X
// command names a variable there, which is said as such.
bool basic_program(std::string_view text) {
  bool quoted = false, strings = false;
  char before = 0;  // the last character outside quotes that is not a blank
  for (char c : text) {
    if (c == '"') {
      if (!quoted && (before == 'X' || before == 'x')) return false;
      strings = true;
      quoted = !quoted;
    } else if (c == '\n') {
      quoted = false;  // a BASIC line may leave its last string open
      before = 0;
    } else if (!quoted && !std::isspace(static_cast<unsigned char>(c))) {
      before = c;
    }
  }
  return strings;
}

// The characters of the string, read where they stand in the text: blanks
// and semicolons between commands are skipped, letters are read in either
// case; in a BASIC program, so is everything outside double quotes.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text), basic_(basic_program(text)) {}
  void skip_blanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (basic_ && c == '"') {
        quoted_ = !quoted_;
      } else if (basic_ && c == '\n') {
        quoted_ = false;
      } else if (!(basic_ && !quoted_) && !std::isspace(static_cast<unsigned char>(c)) && c != ';') {
        return;
      }
      ++pos_;
    }
  }
  bool at_end() {
    skip_blanks();
    return pos_ >= text_.size();
  }
  char next() {
    skip_blanks();
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
  }
  bool take(char c) {
    skip_blanks();
    if (pos_ < text_.size() && std::toupper(static_cast<unsigned char>(text_[pos_])) == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  std::optional<int> number() {
    skip_blanks();
    if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) return std::nullopt;
    long value = 0;
    for (;;) {
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
        value = std::min(value * 10 + (text_[pos_] - '0'), 100000L);
        ++pos_;
      }
      // BASIC reads a number through blanks inside it: "D 1 6" is D16.
      size_t after = pos_;
      while (after < text_.size() && (text_[after] == ' ' || text_[after] == '\t')) ++after;
      if (after == pos_ || after >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[after]))) break;
      pos_ = after;
    }
    return static_cast<int>(value);
  }
  int in_range(const char* command, int low, int high) {
    skip_blanks();
    const size_t at = pos_;
    const std::optional<int> value = number();
    if (!value) throw PlayError{std::string("a number is missing after ") + command + where(at)};
    if (*value < low || *value > high) {
      throw PlayError{std::string(command) + " " + std::to_string(*value) + " is outside " + std::to_string(low) + "-" +
                      std::to_string(high) + where(at)};
    }
    return *value;
  }
  int dots() {
    int count = 0;
    while (take('.')) ++count;
    return count;
  }
  // Where the next command starts.
  size_t position() {
    skip_blanks();
    return pos_;
  }
  // " at line 2, column 7": where `at` is in the text, counting characters.
  std::string where(size_t at) const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at;) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
        ++i;
        continue;
      }
      const Utf8Char c = utf8_next(text_.substr(i));
      i += c.kind == Utf8Char::Kind::character ? c.length : 1;  // a byte that is no character counts as one
      ++column;
    }
    return " at line " + std::to_string(line) + ", column " + std::to_string(column);
  }
  // The character at `at`, as a message shows it.
  std::string shown(size_t at) const { return shown_character(text_, at); }

 private:
  std::string_view text_;
  bool basic_;
  bool quoted_ = false;
  size_t pos_ = 0;
};

}  // namespace

ReadNotes play_string_read(std::string_view text, const PlayReadOptions& options) {
  const TablePitches table = table_pitches();
  Scanner in(text);
  NotesBuilder builder(options.max_notes);
  builder.count_past_full();
  int tempo = 120, length = 4, octave = 4;
  double sounding = 7.0 / 8.0;  // the part of each note that sounds: ML 1, MN 7/8 (BASIC's own), MS 3/4
  double time = 0;
  try {
    while (!in.at_end() && builder.wants_more()) {
      const size_t at = in.position();
      const char command = in.next();
      std::optional<int> note;  // a note number, or none for a rest
      int note_length = length;
      bool sound = false;
      if (command >= 'A' && command <= 'G') {
        int semitone = LETTER_SEMITONES[command - 'A'];
        if (in.take('#') || in.take('+')) {
          ++semitone;
        } else if (in.take('-')) {
          --semitone;
        }
        const std::optional<int> given = in.number();
        if (given && *given != 0) {  // a length of 0 is the current length, as BASIC takes it
          if (*given < MIN_LENGTH || *given > MAX_LENGTH) {
            throw PlayError{"length " + std::to_string(*given) + " is outside 0-64" + in.where(at)};
          }
          note_length = *given;
        }
        note = octave * 12 + semitone;
        if (*note < 0 || *note >= NOTES) throw PlayError{"a note below octave 0 or above octave 6" + in.where(at)};
        sound = true;
      } else if (command == 'N') {
        const int number = in.in_range("N", 0, NOTES);
        if (number > 0) note = number - 1;
        sound = true;
      } else if (command == 'P') {
        note_length = in.in_range("P", 0, MAX_LENGTH);
        if (note_length == 0) {  // P0 pauses for no time: nothing
          in.dots();
          continue;
        }
        sound = true;
      } else if (command == 'L') {
        length = in.in_range("L", MIN_LENGTH, MAX_LENGTH);
      } else if (command == 'T') {
        tempo = in.in_range("T", MIN_TEMPO, MAX_TEMPO);
      } else if (command == 'O') {
        octave = in.in_range("O", 0, MAX_OCTAVE);
      } else if (command == '<') {
        octave = std::max(octave - 1, 0);
      } else if (command == '>') {
        octave = std::min(octave + 1, MAX_OCTAVE);
      } else if (command == 'M') {
        const size_t mode_at = in.position();
        const char mode = in.at_end() ? ' ' : in.next();
        if (mode == 'L') {
          sounding = 1.0;
        } else if (mode == 'N') {
          sounding = 7.0 / 8.0;
        } else if (mode == 'S') {
          sounding = 3.0 / 4.0;
        } else if (mode != 'F' && mode != 'B') {  // foreground and background play change nothing here
          throw PlayError{"M must be followed by L, N, S, F or B" + in.where(mode_at)};
        }
      } else if (command == 'X' || command == '=') {
        throw PlayError{"variables and substrings (X, =) cannot be read" + in.where(at)};
      } else {
        throw PlayError{"unexpected '" + in.shown(at) + "'" + in.where(at)};
      }
      if (!sound) continue;
      const double ticks = play_ticks(tempo, note_length, in.dots());
      if (time + ticks > MAX_TICKS) throw PlayError{"longer than a song can be"};
      if (note) {
        builder.add(table_frequency(table, *note + SOUNDING_SHIFT + options.transpose), nearest_tick(time + ticks * sounding));
      }
      builder.add(REST_PITCH, nearest_tick(time + ticks));
      time += ticks;
    }
  } catch (const PlayError& e) {
    // A fault past the notes a song holds loses none of them: the song is
    // what was kept, its count of the whole string untold.
    if (builder.full()) {
      builder.stop_counting();
      return builder.finish("");
    }
    ReadNotes failed;
    failed.error = e.reason;
    return failed;
  }
  return builder.finish("");
}
