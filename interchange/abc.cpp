// SPDX-License-Identifier: MIT
#include "interchange/abc.hpp"

#include <algorithm>
#include <cctype>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "state/notes.hpp"

namespace {

// --- Reading ---------------------------------------------------------------

struct AbcError {
  std::string reason;
};

// A reader's default tempo: a quarter note 120 times a minute.
constexpr int DEFAULT_BEATS_PER_MINUTE = 120;
// Ticks of 10 ms in a minute.
constexpr int64_t TICKS_PER_MINUTE = 6000;
// The largest number a length, a tuplet or a tempo may give; far past music.
constexpr int64_t MAX_NUMBER = 1 << 20;
constexpr int MIDDLE_C_KEY = 60;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
std::string trim(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return std::string(text.substr(first, last - first));
}
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
// The text before a comment: % starts one, \% is a per cent sign.
std::string_view without_comment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && (i == 0 || line[i - 1] != '\\')) return line.substr(0, i);
  }
  return line;
}
// "K:" "w:" "+:": a field line of the tune, by its first two characters.
bool is_field_line(std::string_view line) {
  return line.size() >= 2 && line[1] == ':' && (std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '+');
}

// Where in the file: lines and columns counted from 1.
std::string at(size_t line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// A key signature: the semitones it adds to each letter, C to B.
using Signature = std::array<int, 7>;

int letter_index(char c) {
  static constexpr const char* LETTERS = "CDEFGAB";
  const char* found = std::strchr(LETTERS, std::toupper(static_cast<unsigned char>(c)));
  return found != nullptr && c != '\0' ? static_cast<int>(found - LETTERS) : -1;
}

// Sharps (above 0) or flats of a major key's signature.
Signature signature_of(int fifths) {
  Signature signature{};
  static constexpr int SHARP_ORDER[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
  static constexpr int FLAT_ORDER[7] = {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F
  for (int i = 0; i < std::min(std::abs(fifths), 7); ++i) {
    if (fifths > 0) signature[static_cast<size_t>(SHARP_ORDER[i])] = 1;
    else signature[static_cast<size_t>(FLAT_ORDER[i])] = -1;
  }
  // Past seven, the letters take a second sharp or flat in the same order.
  for (int i = 7; i < std::min(std::abs(fifths), 14); ++i) {
    if (fifths > 0) signature[static_cast<size_t>(SHARP_ORDER[i - 7])] = 2;
    else signature[static_cast<size_t>(FLAT_ORDER[i - 7])] = -2;
  }
  return signature;
}

struct Meter {
  Fraction measure{1};  // whole notes in a measure; 0 with M:none
  bool compound = false;  // 6/8, 9/8, 12/8: a tuplet of 5, 7 or 9 goes in the time of 3
};

// What the notes of a voice are read with: its key, meter, unit and shifts.
struct VoiceState {
  Signature signature{};
  Meter meter;
  Fraction unit{Fraction(1, 8)};
  int octave = 0;     // octave=: whole octaves up or down
  int transpose = 0;  // transpose=: semitones up or down
  int shift() const { return 12 * octave + transpose; }
};

// What a V: line says of its voice's sound: each value it gives replaces
// the one before, so a line said again moves nothing further.
struct VoiceShift {
  std::optional<int> octave, transpose;
  void apply(VoiceState& state) const {
    if (octave) state.octave = *octave;
    if (transpose) state.transpose = *transpose;
  }
};

// The passes a variant ending is played on, 1 to 100 (and 101, asked for
// after the hundredth).
using Passes = std::bitset<128>;

// One written note, rest or bar line. Kept small: a long tune keeps many.
struct Event {
  enum class Kind : uint8_t { NOTE, REST, BAR };
  Fraction length;        // NOTE, REST: whole notes
  double key = 0;         // NOTE: middle C is 60, with any fraction of a microtone
  uint32_t tempo = 0;     // NOTE, REST: the ticks a whole note lasts, as an index in the reader's tempi
  uint32_t endings = 0;   // BAR: the passes of a variant ending that starts here, as an index in the reader's passes (0: none)
  uint32_t ahead = 0;     // BAR that ends a repeat: the passes of the endings after it, up to where its section stops
  Kind kind = Kind::NOTE;
  char part = '\0';       // the part (P:) it belongs to
  bool tie = false;       // NOTE: tied to the next
  bool repeat_end = false, repeat_start = false, closes = false;  // BAR
};

// The events of one part of the voice played, in the order written. No more
// are kept than can be played: past that, the part is cut.
struct EventList {
  std::vector<Event> events;
  bool cut = false;
  // For each repeat, the last play of the list that went back from it: in
  // one play each is taken once.
  std::vector<uint32_t> gone_back;
  uint32_t plays = 0;
};

// The voice being read: its state and what it has made so far.
struct Voice {
  VoiceState state;
  VoiceShift own;                      // what its V: line in the header says of its sound
  std::map<char, EventList> parts;     // the voice played: its events by part ('\0' for all when P: orders none)
  std::bitset<256> parts_written;      // every part it has events in
  bool has_music = false;              // a note or rest was written for it
  bool last_is_bar = false;            // the last event written was a bar line
  std::map<int, int> bar_accidentals;  // letter x 100 + octave -> semitones, to the end of the bar
  int tuplet_left = 0;                 // notes of a tuplet still to come
  Fraction tuplet_ratio{1};
  Fraction broken_next{1};   // what > or < left for the next note
  bool broken_pending = false;
  // The last note or rest, for - > <, and where it is kept, when it is.
  std::optional<Event> last_note;
  EventList* kept_list = nullptr;
  size_t kept_index = 0;
  Event* kept_last() { return kept_list != nullptr ? &kept_list->events[kept_index] : nullptr; }
  int tied_slot = -1;               // letter x 100 + octave of the last note, for a tie over the bar line
  bool overlay = false;             // after &, to the bar line: another voice's notes
};

// Events a part keeps and entries played at most: sixteen times the notes a
// song holds, room for every bar line, tie and ending passed over in a tune
// that fills a song. Past that a tune's repeats and parts are cut, and said.
constexpr size_t PLAYED_MAX = 16 * static_cast<size_t>(SONG_CAPACITY_MAX);
// Groups of parts in ( ) within each other at most, in P:.
constexpr size_t PARTS_NESTED_MAX = 100;
// Voices in one tune at most: far past any score a melody is taken from.
constexpr size_t VOICES_MAX = 256;

class TuneReader {
 public:
  // The lines of one tune after its X: line (the first being line 1), and
  // the number in the file of its X: line (0 without one). The events of
  // one voice alone are kept, to be played: the one named, else the one the
  // body starts in.
  TuneReader(std::string_view text, size_t first_line, const AbcReadOptions& options, std::optional<std::string> kept)
      : text_(text), first_line_(first_line), options_(options), kept_name_(std::move(kept)) {}

  // Reads the whole tune; AbcError on what it cannot read.
  void parse();
  ReadNotes read(const std::string& number, size_t tunes);

 private:
  [[noreturn]] void fail(size_t line, size_t column, const std::string& message) const {
    throw AbcError{at(first_line_ + line, column + 1) + message};
  }
  void end_header(size_t line);
  void header_field(size_t line, char field, std::string_view value, size_t value_column);
  void body_field(size_t line, char field, std::string_view value, size_t value_column);
  void read_key(size_t line, std::string_view value, size_t column, VoiceState& state);
  Meter read_meter(size_t line, std::string_view value, size_t column) const;
  Fraction read_fraction_field(size_t line, std::string_view value, size_t column) const;
  void read_tempo(size_t line, std::string_view value, size_t column);
  void read_music(size_t line, std::string_view text);
  size_t read_note(size_t line, std::string_view text, size_t i, Voice& voice, bool in_chord, double& key, Fraction& length,
                   bool& rest);
  size_t read_length(size_t line, std::string_view text, size_t i, Fraction& length) const;
  size_t read_bar(size_t line, std::string_view text, size_t i, Voice& voice);
  size_t read_endings(size_t line, std::string_view text, size_t i, Passes& endings) const;
  void add_timed(Voice& voice, Event event, size_t line, size_t column);
  void add(Voice& voice, Event event, const Passes& endings = {});
  void switch_voice(size_t line, std::string_view value);
  Voice& voice(const std::string& name, size_t line = 0);
  std::vector<char> part_order(size_t line, std::string_view value, size_t column) const;
  void look_ahead(EventList& list);
  void play(EventList& list, class Player& player);
  bool has_passes(uint32_t index, int pass) const { return index != 0 && passes_[index - 1].test(static_cast<size_t>(pass)); }

  std::string_view text_;
  size_t first_line_;
  const AbcReadOptions& options_;
  std::optional<std::string> kept_name_;  // the voice whose events are kept; none for the one the body starts in
  Voice* kept_ = nullptr;
  VoiceState header_;           // what the header sets, for every voice
  bool unit_given_ = false;     // L: in the header
  std::map<std::string, Voice> voices_;
  std::vector<std::string> voice_names_;  // in the order they appear
  std::string current_;          // the voice being read
  Voice* current_voice_ = nullptr;  // and where it is, once the body starts
  Fraction whole_ticks_{TICKS_PER_MINUTE * 4 / DEFAULT_BEATS_PER_MINUTE};
  std::vector<Fraction> tempi_;  // the ticks of a whole note, for the events kept
  std::vector<Passes> passes_;   // the passes of endings, for the events kept
  std::string title_;
  std::vector<char> parts_;      // the header's P:, the order the parts are played in
  std::bitset<256> parts_played_;
  char part_ = '\0';
  bool in_body_ = false;
  size_t played_ = 0;           // entries played, of PLAYED_MAX
  bool played_cut_ = false;     // the tune plays more than that
};

Voice& TuneReader::voice(const std::string& name, size_t line) {
  auto found = voices_.find(name);
  if (found == voices_.end()) {
    if (voices_.size() == VOICES_MAX) fail(line, 0, "more than " + std::to_string(VOICES_MAX) + " voices in one tune");
    found = voices_.emplace(name, Voice{}).first;
    found->second.state = header_;
    voice_names_.push_back(name);
    if (kept_name_ == name) kept_ = &found->second;
  }
  return found->second;
}

Fraction TuneReader::read_fraction_field(size_t line, std::string_view value, size_t column) const {
  const std::string text = trim(value);
  int64_t num = 0, den = 0;
  size_t i = 0;
  auto number = [&](int64_t& out) {
    const size_t start = i;
    out = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      out = std::min<int64_t>(out * 10 + (text[i] - '0'), MAX_NUMBER);
      ++i;
    }
    return i > start;
  };
  if (!number(num)) fail(line, column, "a note length such as 1/8 is expected, not '" + text + "'");
  if (i < text.size() && text[i] == '/') {
    ++i;
    if (!number(den)) fail(line, column, "a note length such as 1/8 is expected, not '" + text + "'");
  } else {
    den = 1;
  }
  if (i != text.size() || num == 0 || den == 0) fail(line, column, "a note length such as 1/8 is expected, not '" + text + "'");
  return Fraction(num, den);
}

Meter TuneReader::read_meter(size_t line, std::string_view value, size_t column) const {
  const std::string text = trim(value);
  Meter meter;
  if (text.empty() || lower(text) == "none") {
    meter.measure = Fraction(0);
    return meter;
  }
  if (text == "C") return meter;
  if (text == "C|") {
    meter.measure = Fraction(1);
    return meter;
  }
  // "6/8", "(2+3+2)/8", "2+3/8": the beats added up over the beat's value.
  const size_t slash = text.find('/');
  if (slash == std::string::npos) fail(line, column, "a meter such as 6/8, C or none is expected, not '" + text + "'");
  int64_t beats = 0, term = 0;
  bool digit = false;
  for (size_t i = 0; i < slash; ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      term = std::min<int64_t>(term * 10 + (c - '0'), MAX_NUMBER);
      digit = true;
    } else if (c == '+' || c == '(' || c == ')' || is_blank(c)) {
      beats += term;
      term = 0;
    } else {
      fail(line, column, "a meter such as 6/8, C or none is expected, not '" + text + "'");
    }
  }
  beats += term;
  int64_t unit = 0;
  for (size_t i = slash + 1; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) fail(line, column, "a meter such as 6/8, C or none is expected, not '" + text + "'");
    unit = std::min<int64_t>(unit * 10 + (text[i] - '0'), MAX_NUMBER);
  }
  if (!digit || beats == 0 || unit == 0) fail(line, column, "a meter such as 6/8, C or none is expected, not '" + text + "'");
  meter.measure = Fraction(beats, unit);
  meter.compound = beats % 3 == 0 && beats > 3 && unit >= 8;
  return meter;
}

void TuneReader::read_tempo(size_t line, std::string_view value, size_t column) {
  // Text in quotes names the tempo in words; the numbers say it.
  std::string text;
  bool quoted = false;
  for (char c : value) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      text += c;
    }
  }
  text = trim(text);
  if (text.empty()) return;
  Fraction beat = Fraction(1, 4);
  std::string number = text;
  if (const size_t equals = text.find('='); equals != std::string::npos) {
    // "1/4=120", "1/4 3/8=40" (beats of both values together), "C=120" (the unit note).
    const std::string beats = trim(std::string_view(text).substr(0, equals));
    number = trim(std::string_view(text).substr(equals + 1));
    if (!beats.empty() && beats[0] == 'C') {
      beat = voice(current_, line).state.unit;
      if (beats.size() > 1) beat *= read_fraction_field(line, beats.substr(1), column);
    } else {
      beat = Fraction(0);
      size_t start = 0;
      while (start < beats.size()) {
        size_t end = beats.find(' ', start);
        if (end == std::string::npos) end = beats.size();
        if (end > start) beat += read_fraction_field(line, std::string_view(beats).substr(start, end - start), column);
        start = end + 1;
      }
    }
  }
  int64_t per_minute = 0;
  for (char c : number) {
    if (!std::isdigit(static_cast<unsigned char>(c))) fail(line, column, "a tempo such as 1/4=120 is expected, not '" + text + "'");
    per_minute = std::min<int64_t>(per_minute * 10 + (c - '0'), MAX_NUMBER);
  }
  if (per_minute == 0 || number.empty()) fail(line, column, "a tempo such as 1/4=120 is expected, not '" + text + "'");
  // A bare number counts quarter notes a minute, as ABC players take it.
  whole_ticks_ = Fraction(TICKS_PER_MINUTE) / (beat * Fraction(per_minute));
}

// The words of a K: line, each with its column, read as they are asked for
// (in order, each a second time at most): a line of many words is not held
// at once.
class KeyWords {
 public:
  KeyWords(std::string_view value, size_t column) : value_(value), column_(column) {}
  bool empty() { return !has(0); }
  bool has(size_t w) { return fill(w); }
  std::pair<std::string, size_t>& operator[](size_t w) {
    fill(w);
    return words_[w - first_];
  }

 private:
  bool fill(size_t w) {
    while (w > first_ + 1 && !words_.empty()) {
      words_.pop_front();
      ++first_;
    }
    while (first_ + words_.size() <= w) {
      if (!next()) return false;
    }
    return true;
  }
  bool next() {
    while (i_ < value_.size() && std::isspace(static_cast<unsigned char>(value_[i_]))) ++i_;
    if (i_ >= value_.size()) return false;
    const size_t start = i_;
    bool quoted = false;
    while (i_ < value_.size() && (quoted || !std::isspace(static_cast<unsigned char>(value_[i_])))) quoted ^= value_[i_++] == '"';
    std::string word(value_.substr(start, i_ - start));
    // "C^f^c": accidentals written onto the tonic.
    const size_t mark = word.find_first_of("^_");
    if (!started_ && mark != std::string::npos && mark > 0) {
      words_.emplace_back(word.substr(0, mark), column_ + start);
      words_.emplace_back(word.substr(mark), column_ + start + mark);
    } else {
      words_.emplace_back(std::move(word), column_ + start);
    }
    started_ = true;
    return true;
  }

  std::string_view value_;
  size_t column_;
  size_t i_ = 0, first_ = 0;
  bool started_ = false;
  std::deque<std::pair<std::string, size_t>> words_;
};

void TuneReader::read_key(size_t line, std::string_view value, size_t column, VoiceState& state) {
  KeyWords words(value, column);
  size_t w = 0;
  Signature signature{};
  auto take_params = [&](const std::string& word, size_t word_column) {
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      static const char* const CLEFS[] = {"treble", "bass", "alto", "tenor", "baritone", "soprano", "mezzosoprano", "perc", "none"};
      std::string name = lower(word);
      while (!name.empty() && (name.back() == '8' || name.back() == '+' || name.back() == '-' || std::isdigit(static_cast<unsigned char>(name.back())))) name.pop_back();
      if (std::find(std::begin(CLEFS), std::end(CLEFS), name) != std::end(CLEFS)) return;
      fail(line, word_column, "'" + word + "' is not a key (such as G, Em, Dmix or Bb)");
    }
    const std::string name = lower(word.substr(0, equals));
    const std::string number = word.substr(equals + 1);
    if (name == "octave" || name == "transpose") {
      int sign = 1;
      size_t i = 0;
      if (i < number.size() && (number[i] == '-' || number[i] == '+')) sign = number[i++] == '-' ? -1 : 1;
      int64_t n = 0;
      if (i == number.size()) fail(line, word_column, name + "= needs a number");
      for (; i < number.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(number[i]))) fail(line, word_column, name + "= needs a number");
        n = std::min<int64_t>(n * 10 + (number[i] - '0'), 96);
      }
      // Set, not added: a K: line said again keeps the voice where it is.
      (name == "octave" ? state.octave : state.transpose) = static_cast<int>(sign * n);
    }
    // clef=, middle=, stafflines= and the like change how the staff looks, not the sound.
  };
  if (words.empty() || lower(words[0].first) == "none") {
    state.signature = signature;
    for (w = words.empty() ? 0 : 1; words.has(w); ++w) take_params(words[w].first, words[w].second);
    return;
  }
  std::string tonic = words[0].first;
  const size_t tonic_column = words[0].second;
  bool explicit_only = false;
  if (tonic == "HP" || tonic == "Hp") {
    // Highland pipes: the two sharps of their scale.
    signature = signature_of(2);
    w = 1;
  } else if (letter_index(tonic[0]) >= 0 && std::isupper(static_cast<unsigned char>(tonic[0]))) {
    static constexpr int LETTER_FIFTHS[7] = {0, 2, 4, -1, 1, 3, 5};  // C D E F G A B
    int fifths = LETTER_FIFTHS[letter_index(tonic[0])];
    size_t i = 1;
    if (i < tonic.size() && tonic[i] == '#') {
      fifths += 7;
      ++i;
    } else if (i < tonic.size() && tonic[i] == 'b') {
      fifths -= 7;
      ++i;
    }
    // The mode: in the same word ("Em", "Dmix") or the next ("D mixolydian").
    std::string mode = lower(tonic.substr(i));
    w = 1;
    if (mode.empty() && words.has(w) && words[w].first.find('=') == std::string::npos &&
        std::isalpha(static_cast<unsigned char>(words[w].first[0]))) {
      const std::string next = lower(words[w].first);
      static const char* const MODE_WORDS[] = {"m", "min", "maj", "ion", "mix", "dor", "phr", "lyd", "loc", "aeo", "exp"};
      for (const char* m : MODE_WORDS) {
        if (next.rfind(m, 0) == 0 && next != "treble" && next != "bass") {
          mode = next;
          ++w;
          break;
        }
      }
    }
    if (mode == "exp") {
      explicit_only = true;
      mode.clear();
    }
    const std::string m3 = mode.substr(0, 3);
    static const std::map<std::string, int> MODES = {{"", 0},    {"maj", 0},  {"ion", 0},  {"m", -3},   {"min", -3},
                                                     {"aeo", -3}, {"mix", -1}, {"dor", -2}, {"phr", -4}, {"lyd", 1},
                                                     {"loc", -5}};
    const auto found = MODES.find(mode == "m" ? "m" : m3);
    if (found == MODES.end() || (mode.size() > 1 && mode.size() < 3 && mode != "m")) {
      fail(line, tonic_column, "'" + tonic + "' is not a key (such as G, Em, Dmix or Bb)");
    }
    fifths += found->second;
    if (fifths < -14 || fifths > 14) fail(line, tonic_column, "'" + tonic + "' is not a key (such as G, Em, Dmix or Bb)");
    if (!explicit_only) signature = signature_of(fifths);
  } else if (words[0].first[0] != '^' && words[0].first[0] != '_' && words[0].first[0] != '=') {
    // No tonic: parameters alone (clef=bass) keep the key.
    signature = state.signature;
  }
  // Explicit accidentals: "^f _b =c" change those letters.
  for (; words.has(w); ++w) {
    const std::string& word = words[w].first;
    if (lower(word) == "exp") {
      signature = Signature{};
      continue;
    }
    if (word[0] == '^' || word[0] == '_' || word[0] == '=') {
      // One or more: "^f", "^f^c".
      for (size_t i = 0; i < word.size();) {
        int semitones = 0;
        const size_t start = i;
        while (i < word.size() && (word[i] == '^' || word[i] == '_' || word[i] == '=')) {
          semitones += word[i] == '^' ? 1 : word[i] == '_' ? -1 : 0;
          ++i;
        }
        if (i == start || i >= word.size() || letter_index(word[i]) < 0) {
          fail(line, words[w].second, "'" + word + "' is not an accidental of the key (such as ^f or _b)");
        }
        signature[static_cast<size_t>(letter_index(word[i]))] = std::clamp(semitones, -2, 2);
        ++i;
      }
      continue;
    }
    take_params(word, words[w].second);
  }
  state.signature = signature;
}

std::vector<char> TuneReader::part_order(size_t line, std::string_view value, size_t column) const {
  // "ABAC", "A2B", "(AB)3", "A.B.C": letters, a count repeats what comes before it.
  // An order longer than a tune can play is cut where playing would stop.
  const std::string text = trim(value);
  std::vector<std::vector<char>> stack(1);
  std::vector<char> last;
  auto append = [](std::vector<char>& to, const std::vector<char>& from) {
    to.insert(to.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(from.size(), PLAYED_MAX + 1 - std::min(to.size(), PLAYED_MAX + 1))));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isupper(static_cast<unsigned char>(c))) {
      last = {c};
      append(stack.back(), last);
    } else if (c == '(') {
      if (stack.size() > PARTS_NESTED_MAX) fail(line, column + i, "groups of parts in ( ) nested more than " + std::to_string(PARTS_NESTED_MAX) + " deep");
      stack.emplace_back();
      last.clear();
    } else if (c == ')') {
      if (stack.size() == 1) fail(line, column + i, "a ) without its ( in the order of parts");
      last = std::move(stack.back());
      stack.pop_back();
      append(stack.back(), last);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      int count = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) count = std::min(count * 10 + (text[i++] - '0'), 100);
      --i;
      for (int k = 1; k < count && stack.back().size() < 10000; ++k) append(stack.back(), last);
    } else if (c != '.' && !is_blank(c)) {
      fail(line, column + i, std::string("'") + c + "' in the order of parts, which takes letters, counts and ( )");
    }
  }
  if (stack.size() != 1) fail(line, column, "a ( without its ) in the order of parts");
  return stack.front();
}

// What a V: line sets of its voice's sound (octave=, transpose=); what else
// it says (its name, its clef) changes how it looks, not how it sounds.
VoiceShift voice_shift(std::string_view value) {
  VoiceShift shift;
  for (const char* name : {"octave=", "transpose="}) {
    const size_t found = value.find(name);
    if (found == std::string_view::npos || (found > 0 && !std::isspace(static_cast<unsigned char>(value[found - 1])))) continue;
    size_t i = found + std::strlen(name);
    int sign = 1;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) sign = value[i++] == '-' ? -1 : 1;
    int n = 0;
    while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]))) n = std::min(n * 10 + (value[i++] - '0'), 96);
    (name[0] == 'o' ? shift.octave : shift.transpose) = sign * n;
  }
  return shift;
}

void TuneReader::switch_voice(size_t line, std::string_view value) {
  std::string name = trim(value);
  name = name.substr(0, name.find_first_of(" \t"));
  current_ = name;
  current_voice_ = &voice(current_, line);
}

void TuneReader::header_field(size_t line, char field, std::string_view value, size_t column) {
  switch (field) {
    case 'T':
      if (title_.empty()) title_ = trim(value);
      break;
    case 'M':
      header_.meter = read_meter(line, value, column);
      break;
    case 'L':
      header_.unit = read_fraction_field(line, value, column);
      unit_given_ = true;
      break;
    case 'Q':
      read_tempo(line, value, column);
      break;
    case 'P':
      parts_ = part_order(line, value, column);
      break;
    case 'V': {
      // A voice named in the header, with what it says of its sound.
      std::string text = trim(value);
      const size_t space = text.find_first_of(" \t");
      voice(text.substr(0, space), line).own = space == std::string::npos ? VoiceShift{} : voice_shift(std::string_view(text).substr(space));
      break;
    }
    case 'K':
      read_key(line, value, column, header_);
      break;
    default:
      break;  // titles, composers, notes, sources and the like
  }
}

void TuneReader::body_field(size_t line, char field, std::string_view value, size_t column) {
  switch (field) {
    case 'K':
      read_key(line, value, column, voice(current_, line).state);
      break;
    case 'M':
      voice(current_, line).state.meter = read_meter(line, value, column);
      break;
    case 'L':
      voice(current_, line).state.unit = read_fraction_field(line, value, column);
      break;
    case 'Q':
      read_tempo(line, value, column);
      break;
    case 'V': {
      switch_voice(line, value);
      std::string text = trim(value);
      const size_t space = text.find_first_of(" \t");
      if (space != std::string::npos) voice_shift(std::string_view(text).substr(space)).apply(voice(current_, line).state);
      break;
    }
    case 'P': {
      const std::string label = trim(value);
      part_ = label.empty() ? '\0' : label[0];
      break;
    }
    default:
      break;  // words, notes, titles of parts
  }
}

size_t TuneReader::read_length(size_t line, std::string_view text, size_t i, Fraction& length) const {
  auto digits = [&](int64_t& value) {
    const size_t start = i;
    value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value = std::min<int64_t>(value * 10 + (text[i] - '0'), MAX_NUMBER);
      ++i;
    }
    return i > start;
  };
  const size_t start = i;
  int64_t num = 1, den = 1;
  if (!digits(num)) num = 1;
  while (i < text.size() && text[i] == '/') {
    ++i;
    int64_t given = 0;
    if (digits(given)) {
      den *= given;
      break;
    }
    den *= 2;  // "/" alone halves
    if (den > MAX_NUMBER) break;
  }
  if (num == 0 || den == 0 || den > MAX_NUMBER) fail(line, start, "a length of no time");
  length = Fraction(num, den);
  return i;
}

size_t TuneReader::read_note(size_t line, std::string_view text, size_t i, Voice& voice, bool in_chord, double& key,
                             Fraction& length, bool& rest) {
  const size_t start = i;
  // Accidentals: ^ ^^ _ __ =, a microtone as a fraction after them (^/ a quarter tone).
  int sharps = 0, flats = 0;
  bool natural = false, microtone = false;
  Fraction micro(0);
  while (i < text.size() && (text[i] == '^' || text[i] == '_' || text[i] == '=')) {
    if (text[i] == '^') ++sharps;
    else if (text[i] == '_') ++flats;
    else natural = true;
    ++i;
  }
  if ((sharps > 0 || flats > 0) && i < text.size() && (text[i] == '/' || std::isdigit(static_cast<unsigned char>(text[i])))) {
    i = read_length(line, text, i, micro);
    microtone = true;
  }
  const bool accidental = sharps > 0 || flats > 0 || natural;
  if (accidental && (natural ? sharps + flats > 0 : (sharps > 0 && flats > 0) || sharps > 2 || flats > 2)) {
    fail(line, start, "accidentals that do not go together");
  }
  if (i >= text.size()) fail(line, start, "an accidental without its note");
  const char c = text[i];
  rest = c == 'z' || c == 'x';
  if (rest) {
    if (accidental) fail(line, start, "an accidental on a rest");
    return read_length(line, text, i + 1, length);
  }
  const int letter = letter_index(c);
  if (letter < 0) fail(line, accidental ? i : start, accidental ? "an accidental without its note" : std::string("unexpected '") + c + "'");
  ++i;
  int octave = std::islower(static_cast<unsigned char>(c)) ? 1 : 0;
  while (i < text.size() && (text[i] == '\'' || text[i] == ',')) octave += text[i++] == '\'' ? 1 : -1;
  if (octave < -6 || octave > 6) fail(line, start, "a note beyond the keys there are");
  i = read_length(line, text, i, length);

  const int slot = letter * 100 + octave;
  int semitones = 0;
  if (accidental) {
    // A microtone carries its sharp or flat minus the one that introduces it.
    const int base = natural ? 0 : microtone ? (sharps > 0 ? sharps - 1 : -(flats - 1)) : sharps - flats;
    voice.bar_accidentals[slot] = base;
    semitones = base;
  } else if (const auto held = voice.bar_accidentals.find(slot); held != voice.bar_accidentals.end()) {
    semitones = held->second;
  } else {
    semitones = voice.state.signature[static_cast<size_t>(letter)];
  }
  key = MIDDLE_C_KEY + 12 * octave + LETTER_SEMITONES[letter] + semitones + voice.state.shift() + options_.transpose;
  if (microtone) key += (sharps > 0 ? 1 : -1) * micro.value();
  // A note tied from one of the same letter and octave keeps its pitch over the bar line.
  if (!accidental && !in_chord && voice.last_note && voice.last_note->tie && voice.last_note->kind == Event::Kind::NOTE &&
      voice.tied_slot == slot) {
    key = voice.last_note->key;
  }
  if (!in_chord) voice.tied_slot = slot;
  return i;
}


void TuneReader::add_timed(Voice& voice, Event event, size_t line, size_t column) {
  try {
    if (voice.tuplet_left > 0) {
      event.length *= voice.tuplet_ratio;
      --voice.tuplet_left;
    }
    if (voice.broken_pending) {
      event.length *= voice.broken_next;
      voice.broken_pending = false;
    }
  } catch (const FractionOverflow&) {
    fail(line, column, "a length too fine to count");
  }
  add(voice, std::move(event));
}

void TuneReader::add(Voice& voice, Event event, const Passes& endings) {
  const bool timed = event.kind != Event::Kind::BAR;
  event.part = part_;
  voice.parts_written.set(static_cast<unsigned char>(part_));
  voice.last_is_bar = !timed;
  if (timed) {
    voice.has_music = true;
    voice.last_note = event;
    voice.kept_list = nullptr;
  }
  // Only the voice played keeps its events, and of them only the parts P:
  // plays, each as far as playing can reach.
  if (&voice != kept_) return;
  if (!parts_.empty() && part_ != '\0' && !parts_played_.test(static_cast<unsigned char>(part_))) return;
  EventList& list = voice.parts[parts_.empty() ? '\0' : part_];
  if (list.events.size() == PLAYED_MAX) {
    list.cut = true;
    return;
  }
  if (timed) {
    if (tempi_.empty() || tempi_.back() != whole_ticks_) tempi_.push_back(whole_ticks_);
    event.tempo = static_cast<uint32_t>(tempi_.size() - 1);
  } else if (endings.any()) {
    passes_.push_back(endings);
    event.endings = static_cast<uint32_t>(passes_.size());
  }
  list.events.push_back(event);
  if (timed) {
    voice.kept_list = &list;
    voice.kept_index = list.events.size() - 1;
  }
}

size_t TuneReader::read_endings(size_t line, std::string_view text, size_t i, Passes& endings) const {
  // "1", "2", "1,3", "1-3": the passes a variant ending is played on.
  const size_t start = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    int first = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) first = std::min(first * 10 + (text[i++] - '0'), 100);
    int last = first;
    if (i + 1 < text.size() && text[i] == '-' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      ++i;
      last = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) last = std::min(last * 10 + (text[i++] - '0'), 100);
    }
    if (first == 0 || last < first) fail(line, start, "a variant ending must be numbered from 1");
    for (int pass = first; pass <= last; ++pass) endings.set(static_cast<size_t>(pass));
    if (i + 1 < text.size() && text[i] == ',' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
  }
  return i;
}

size_t TuneReader::read_bar(size_t line, std::string_view text, size_t i, Voice& voice) {
  const size_t start = i;
  while (i < text.size()) {
    const char c = text[i];
    const bool next_bar = i + 1 < text.size() && text[i + 1] == '|';
    if (c == '|' || c == ':' || ((c == '[' || c == '.') && next_bar) || (c == ']' && i > start && text[i - 1] == '|')) {
      ++i;
    } else {
      break;
    }
  }
  const std::string_view bar = text.substr(start, i - start);
  Event event;
  event.kind = Event::Kind::BAR;
  Passes endings;
  if (bar == ":" && voice.last_is_bar) {
    // "| :": a colon astray after a bar line, which players pass over.
    return i;
  }
  if (bar.find('|') == std::string_view::npos) {
    event.repeat_end = event.repeat_start = true;  // "::" alone
  } else {
    event.repeat_end = bar.find(':') < bar.find('|');
    event.repeat_start = bar.rfind(':') != std::string_view::npos && bar.rfind(':') > bar.rfind('|');
    event.closes = bar.find("||") != std::string_view::npos || bar.find("|]") != std::string_view::npos ||
                   bar.find("[|") != std::string_view::npos;
  }
  // A variant ending may follow at once: "|1", ":|2", "|[1", ":|[2,3".
  if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    i = read_endings(line, text, i, endings);
  } else if (i + 1 < text.size() && text[i] == '[' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
    i = read_endings(line, text, i + 1, endings);
  }
  add(voice, event, endings);
  voice.bar_accidentals.clear();
  voice.overlay = false;
  return i;
}

void TuneReader::read_music(size_t line, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    Voice& v = *current_voice_;
    const char c = text[i];
    if (c == '%') break;  // a comment to the end of the line
    if (v.overlay && c != '|') {
      ++i;  // after &: a second voice in the same bar, not this one
      continue;
    }
    if (is_blank(c) || c == '`' || c == '\\' || c == '$' || c == '\r') {
      ++i;
    } else if (c == 'y') {
      ++i;  // a spacer, with its width
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    } else if (c == '"') {
      const size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) fail(line, i, "a text in quotes without its closing quote");
      i = end + 1;  // a chord symbol or a note for the player: nothing to sound
    } else if (c == '!' || c == '+') {
      // A decoration, !trill! or +trill+; a ! alone breaks the line, as older tunes write it.
      const size_t end = text.find(c, i + 1);
      const bool decoration = end != std::string_view::npos &&
                              std::none_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1, text.begin() + static_cast<std::ptrdiff_t>(end),
                                           [](char d) { return std::isspace(static_cast<unsigned char>(d)); });
      if (decoration) {
        i = end + 1;
      } else if (c == '!') {
        ++i;
      } else {
        fail(line, i, "a + without its closing + (decorations are written +trill+)");
      }
    } else if (c == '{') {
      const size_t end = text.find('}', i + 1);
      if (end == std::string_view::npos) fail(line, i, "grace notes without their closing }");
      i = end + 1;  // grace notes take no time of their own here
    } else if (c == '.' && !(i + 1 < text.size() && text[i + 1] == '|')) {
      ++i;  // staccato, or a dotted slur or tie
    } else if (c == '~' || (c >= 'H' && c <= 'W') || (c >= 'h' && c <= 'w')) {
      ++i;  // a decoration written as one letter: a roll, a trill, a fermata
    } else if (c == '(') {
      if (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
        // A tuplet (p:q:r: the next r notes in the time of q.
        const size_t start = i;
        ++i;
        auto number = [&]() -> std::optional<int> {
          if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
          int n = 0;
          while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) n = std::min(n * 10 + (text[i++] - '0'), 1000);
          return n;
        };
        const int p = *number();
        std::optional<int> q, r;
        if (i < text.size() && text[i] == ':') {
          ++i;
          q = number();
          if (i < text.size() && text[i] == ':') {
            ++i;
            r = number();
          }
        }
        if (p < 2) fail(line, start, "a tuplet of fewer than 2 notes");
        if (!q || *q == 0) {
          const bool odd = p == 5 || p == 7 || p >= 9;
          q = p == 3 || p == 6 ? 2 : p == 2 || p == 4 || p == 8 ? 3 : odd ? (v.state.meter.compound ? 3 : 2) : 2;
        }
        v.tuplet_ratio = Fraction(*q, p);
        v.tuplet_left = r && *r > 0 ? *r : p;
      } else {
        ++i;  // a slur: played as written
      }
    } else if (c == ')') {
      ++i;
    } else if (c == '-') {
      if (v.last_note && v.last_note->kind == Event::Kind::NOTE) {
        v.last_note->tie = true;
        if (Event* kept = v.kept_last()) kept->tie = true;
      }
      ++i;
    } else if (c == '>' || c == '<') {
      const size_t start = i;
      int count = 0;
      while (i < text.size() && text[i] == c) {
        ++count;
        ++i;
      }
      if (!v.last_note || v.last_is_bar || count > 3) {
        fail(line, start, std::string("a broken rhythm ") + c + " needs a note on either side");
      }
      // > makes the note before longer by half of itself, >> by three quarters...
      const Fraction shorter(1, int64_t{1} << count);
      const Fraction longer = Fraction(2) - shorter;
      v.last_note->length *= c == '>' ? longer : shorter;
      if (Event* kept = v.kept_last()) kept->length = v.last_note->length;
      v.broken_next = c == '>' ? shorter : longer;
      v.broken_pending = true;
    } else if (c == '&') {
      v.overlay = true;
      ++i;
    } else if (c == '[' && i + 2 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1])) && text[i + 2] == ':') {
      // An inline field: [K:D] [M:3/4] [L:1/16] [Q:1/4=90] [V:2] [P:B]
      const size_t end = text.find(']', i);
      if (end == std::string_view::npos) fail(line, i, "a field in [ ] without its closing ]");
      body_field(line, text[i + 1], text.substr(i + 3, end - i - 3), i + 3);
      i = end + 1;
    } else if (c == '|' || c == ':' || (c == '[' && i + 1 < text.size() && text[i + 1] == '|') ||
               (c == '.' && i + 1 < text.size() && text[i + 1] == '|')) {
      i = read_bar(line, text, i, v);
    } else if (c == '[' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      Event event;
      event.kind = Event::Kind::BAR;
      Passes endings;
      i = read_endings(line, text, i + 1, endings);
      add(v, event, endings);
    } else if (c == '[') {
      // A chord: its highest note sounds, for the length of its first.
      const size_t start = i;
      ++i;
      std::optional<double> top;
      std::optional<Fraction> first;
      bool tie = false;
      while (i < text.size() && text[i] != ']') {
        const char d = text[i];
        if (is_blank(d) || d == '.' || d == '~' || (d >= 'H' && d <= 'W') || (d >= 'h' && d <= 'w') || d == '(' || d == ')') {
          ++i;
        } else if (d == '-') {
          tie = true;
          ++i;
        } else if (d == '!' || d == '"') {
          const size_t end = text.find(d, i + 1);
          if (end == std::string_view::npos) fail(line, i, d == '"' ? "a text in quotes without its closing quote" : "a ! without its closing !");
          i = end + 1;
        } else {
          double key = 0;
          Fraction length;
          bool rest = false;
          i = read_note(line, text, i, v, true, key, length, rest);
          if (!first) first = length;
          if (!rest) top = std::max(top.value_or(key), key);
        }
      }
      if (i >= text.size()) fail(line, start, "a chord without its closing ]");
      ++i;
      Fraction multiplier(1);
      if (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '/')) i = read_length(line, text, i, multiplier);
      if (!first) fail(line, start, "a chord of no notes");
      Event event;
      event.kind = top ? Event::Kind::NOTE : Event::Kind::REST;
      event.key = top.value_or(0);
      try {
        event.length = *first * multiplier * v.state.unit;
      } catch (const FractionOverflow&) {
        fail(line, start, "a length too fine to count");
      }
      event.tie = tie;
      v.tied_slot = -1;
      add_timed(v, std::move(event), line, start);
    } else if (c == 'Z' || c == 'X') {
      // Rests of whole measures.
      const size_t start = i;
      ++i;
      int64_t bars = 1;
      if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        bars = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) bars = std::min<int64_t>(bars * 10 + (text[i++] - '0'), 10000);
      }
      if (v.state.meter.measure == Fraction(0)) fail(line, start, "a rest of whole measures under M:none");
      if (bars == 0) fail(line, start, "a rest of no measures");
      Event event;
      event.kind = Event::Kind::REST;
      event.length = v.state.meter.measure * Fraction(bars);
      add_timed(v, std::move(event), line, start);
    } else if (c == '^' || c == '_' || c == '=' || c == 'z' || c == 'x' || letter_index(c) >= 0) {
      const size_t start = i;
      Event event;
      bool rest = false;
      Fraction length;
      i = read_note(line, text, i, v, false, event.key, length, rest);
      event.kind = rest ? Event::Kind::REST : Event::Kind::NOTE;
      try {
        event.length = length * v.state.unit;
      } catch (const FractionOverflow&) {
        fail(line, start, "a length too fine to count");
      }
      add_timed(v, std::move(event), line, start);
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '/') {
      fail(line, i, "a length without its note");
    } else if (c == ']') {
      fail(line, i, "a ] without its [");
    } else {
      fail(line, i, std::string("unexpected '") + c + "'");
    }
  }
}

// Turns the written events into notes in the order they are played.
class Player {
 public:
  explicit Player(size_t max_notes) : builder_(max_notes) {}
  bool full() const { return builder_.full(); }
  // A bar line was passed: a rest on each side of it is one rest.
  void bar() { bar_since_rest_ = true; }
  void add(const Event& event, const Fraction& whole_ticks) {
    const Fraction ticks = event.length * whole_ticks;
    if (event.kind == Event::Kind::REST) {
      if (!(pending_ && pending_rest_ && bar_since_rest_)) flush();
      pending_ = true;
      pending_rest_ = true;
      bar_since_rest_ = false;
    } else {
      if (!(pending_ && !pending_rest_ && pending_tie_ && pending_key_ == event.key)) flush();
      pending_ = true;
      pending_rest_ = false;
      pending_key_ = event.key;
      pending_tie_ = event.tie;
    }
    time_ += ticks;
  }
  ReadNotes finish(std::string source) {
    flush();
    return builder_.finish(std::move(source));
  }

 private:
  void flush() {
    if (!pending_) return;
    const int64_t end = time_.rounded();
    builder_.add(pending_rest_ ? REST_PITCH : key_song_frequency(pending_key_), static_cast<uint64_t>(std::max<int64_t>(end, 0)));
    pending_ = false;
  }

  NotesBuilder builder_;
  Fraction time_;
  bool pending_ = false, pending_rest_ = false, pending_tie_ = false, bar_since_rest_ = false;
  double pending_key_ = 0;
};

// Marks each bar line that ends a repeat with the passes of the endings
// after it, up to where its section stops (the next start of a repeat or
// closing bar line, that one's own endings included): whether a later pass
// has an ending there is then known at once, however long the tune.
void TuneReader::look_ahead(EventList& list) {
  Passes after;  // the endings from the event after this one to the next stop
  for (size_t k = list.events.size(); k-- > 0;) {
    Event& e = list.events[k];
    if (e.kind != Event::Kind::BAR) continue;
    if (e.repeat_end && after.any()) {
      passes_.push_back(after);
      e.ahead = static_cast<uint32_t>(passes_.size());
    }
    const Passes own = e.endings != 0 ? passes_[e.endings - 1] : Passes{};
    after = e.repeat_start || e.closes ? own : after | own;
  }
}

void TuneReader::play(EventList& list, Player& player) {
  const std::vector<Event>& events = list.events;
  size_t pos = 0, section_start = 0;
  int pass = 1;
  bool skipping = false, in_ending = false;
  Passes behind;  // the endings from the section's start to here
  const uint32_t this_play = ++list.plays;
  while (pos < events.size() && !player.full()) {
    if (played_ == PLAYED_MAX) {
      played_cut_ = true;
      return;
    }
    ++played_;
    const Event& e = events[pos];
    if (e.kind != Event::Kind::BAR) {
      if (!skipping) player.add(e, tempi_[e.tempo]);
      ++pos;
      continue;
    }
    const Passes own = e.endings != 0 ? passes_[e.endings - 1] : Passes{};
    if (!skipping) player.bar();
    if (e.repeat_end) {
      if (skipping) {
        skipping = false;  // the ending passed over ends here
      } else {
        // A plain repeat goes back once; one in a variant ending as long as
        // the passage has an ending for the next pass (each pass goes up,
        // to 100 at most).
        if (list.gone_back.empty()) list.gone_back.resize(events.size());
        bool again = list.gone_back[pos] != this_play;
        if (in_ending) {
          const Passes ahead = e.ahead != 0 ? passes_[e.ahead - 1] : Passes{};
          again = pass + 1 < static_cast<int>(Passes().size()) && (behind | own | ahead).test(static_cast<size_t>(pass + 1));
        }
        if (again) {
          list.gone_back[pos] = this_play;
          ++pass;
          in_ending = false;
          pos = section_start;
          behind.reset();
          continue;
        }
        pass = 1;
        in_ending = false;
        section_start = pos + 1;
      }
    }
    if (e.closes) {
      skipping = false;
      in_ending = false;
    }
    if (e.repeat_start) {
      section_start = pos + 1;
      pass = 1;
      in_ending = false;
      skipping = false;
    }
    if (e.endings != 0) {
      skipping = !own.test(static_cast<size_t>(pass));
      in_ending = !skipping;
    }
    if (section_start > pos) {
      behind.reset();
    } else {
      behind |= own;
    }
    ++pos;
  }
  // Reached the end of a part that had more than it keeps.
  if (pos >= events.size() && list.cut) played_cut_ = true;
}

void TuneReader::end_header(size_t line) {
  in_body_ = true;
  if (!unit_given_) {
    // Without L:, a meter under 3/4 counts in sixteenths, others in eighths.
    const Fraction measure = header_.meter.measure;
    header_.unit = measure != Fraction(0) && measure < Fraction(3, 4) ? Fraction(1, 16) : Fraction(1, 8);
  }
  // What a voice's own V: line says of its sound stands over the header's K:.
  for (auto& [name, v] : voices_) {
    v.state = header_;
    v.own.apply(v.state);
  }
  for (char part : parts_) parts_played_.set(static_cast<unsigned char>(part));
  // Music before any V: belongs to the first voice the header names.
  current_ = voice_names_.empty() ? "" : voice_names_.front();
  current_voice_ = &voice(current_, line);
  if (!kept_name_) {
    kept_name_ = current_;
    kept_ = current_voice_;
  }
}

void TuneReader::parse() {
  // The header: fields up to K:, which ends it; music without a K: line
  // starts the body at once.
  size_t line = 0;
  for (size_t start = 0; start < text_.size();) {
    size_t end = text_.find('\n', start);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view text = text_.substr(start, end - start);
    start = end + 1;
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.rfind("%%", 0) == 0) continue;
    if (!in_body_) {
      const std::string_view content = without_comment(text);
      if (trim(content).empty()) continue;
      if (is_field_line(content)) {
        header_field(line, content[0], content.substr(2), 2);
        if (content[0] == 'K') end_header(line);
        continue;
      }
      end_header(line);
    }
    if (is_field_line(text)) {
      const std::string_view content = without_comment(text);
      body_field(line, content[0], content.substr(2), 2);
      continue;
    }
    read_music(line, text);
  }
  if (!in_body_) end_header(line);
}

ReadNotes TuneReader::read(const std::string& number, size_t tunes) {
  parse();
  const std::vector<std::string>& names = voice_names_;
  std::string chosen = names.front();
  // A voice that holds no music at all (the header's default, say) is passed over.
  std::vector<std::string> playing;
  for (const std::string& name : names) {
    if (voices_.at(name).has_music) playing.push_back(name);
  }
  if (!options_.voice.empty()) {
    if (std::find(names.begin(), names.end(), options_.voice) == names.end()) {
      std::string list;
      for (const std::string& name : playing) list += (list.empty() ? "" : ", ") + name;
      throw AbcError{"no voice " + options_.voice + " in the tune" + (list.empty() ? "" : " (its voices: " + list + ")")};
    }
    chosen = options_.voice;
  } else if (!playing.empty()) {
    chosen = playing.front();
  }

  // Read again, keeping the events of the voice played alone: a tune's other
  // voices take no memory.
  // The voice played is most often the one whose events were kept; else the
  // tune is read again to keep its events: the other voices take no memory.
  std::optional<TuneReader> again;
  if (chosen != kept_name_) {
    again.emplace(text_, first_line_, options_, chosen);
    again->parse();
  }
  TuneReader& kept = again ? *again : *this;
  Player player(options_.max_notes);
  Voice& voice = kept.voices_.at(chosen);
  for (auto& [part, list] : voice.parts) kept.look_ahead(list);
  // The music before the first part label, then the parts in the header's order.
  for (char part : parts_) {
    if (!voice.parts_written.test(static_cast<unsigned char>(part))) {
      throw AbcError{std::string("P: plays part ") + part + ", which the tune does not have"};
    }
  }
  if (const auto first = voice.parts.find('\0'); first != voice.parts.end()) kept.play(first->second, player);
  for (char part : parts_) {
    if (player.full() || kept.played_cut_) break;
    kept.play(voice.parts.at(part), player);
  }
  std::string source = "tune " + (number.empty() ? std::string("without X:") : "X:" + number);
  if (!title_.empty()) source += " \"" + title_ + "\"";
  if (tunes > 1) source += " (1 of " + std::to_string(tunes) + " in the file; --tune chooses)";
  if (playing.size() > 1 || (!options_.voice.empty() && !chosen.empty())) {
    source += ", voice " + chosen;
    std::string others;
    for (const std::string& name : playing) {
      if (name != chosen) others += (others.empty() ? "" : ", ") + name;
    }
    if (!others.empty()) source += " (others: " + others + "; --voice chooses)";
  }
  if (kept.played_cut_) {
    source += ", cut where its repeats and parts had played " + std::to_string(PLAYED_MAX) + " notes, rests and bar lines";
  }
  return player.finish(source);
}

}  // namespace

ReadNotes abc_read(std::string_view text, const AbcReadOptions& options) {
  // Tunes: each from its X: line to the blank line or the X: line after it.
  // The lines are walked, not kept: a file of many short lines takes no
  // memory for them.
  struct Line {
    std::string_view text;  // without its line feed and carriage return
    size_t start, next;     // where it starts, where the line after it does
  };
  auto line_at = [&](size_t start) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    Line line{text.substr(start, end - start), start, end + 1};
    if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
    return line;
  };
  struct Tune {
    size_t line = 0;          // its X: line's number, from 0
    size_t start = 0, end = 0;  // its text, the X: line first
    std::string number;
  };
  std::optional<Tune> chosen;
  size_t tunes = 0;
  std::string numbers;  // the first twenty, for a tune asked for and not there
  bool any = false;     // some line holds something other than a comment
  size_t index = 0;
  for (size_t start = 0; start <= text.size(); ++index) {
    Line line = line_at(start);
    any = any || !trim(without_comment(line.text)).empty();
    if (line.text.rfind("X:", 0) != 0) {
      start = line.next;
      continue;
    }
    Tune tune{index, line.start, 0, trim(line.text.substr(2))};
    start = line.next;
    for (; start <= text.size(); ++index) {
      const Line next = line_at(start);
      if (next.text.rfind("X:", 0) == 0 || trim(next.text).empty()) break;
      any = any || !trim(without_comment(next.text)).empty();
      start = next.next;
    }
    tune.end = std::min(start, text.size());
    if (tunes < 20) numbers += (tunes == 0 ? "" : ", ") + tune.number;
    if (tunes == 20) numbers += " ...";
    ++tunes;
    if (!chosen && (options.tune.empty() || tune.number == options.tune)) chosen = std::move(tune);
  }
  ReadNotes failed;
  const bool without_x = tunes == 0;
  if (without_x) {
    // A tune written without its X: line: the whole text.
    if (!any) {
      failed.error = "no tune (an ABC tune starts with an X: line)";
      return failed;
    }
    numbers.clear();
    tunes = 1;
    if (options.tune.empty()) chosen = Tune{0, 0, text.size(), ""};
  }
  if (!chosen) {
    failed.error = "no tune X:" + options.tune + " in the file (it holds X:" + numbers + ")";
    return failed;
  }
  // The reader starts on the line after X:, numbered from its X: line.
  size_t first_line = 0;
  if (!without_x) {
    first_line = chosen->line + 1;
    chosen->start = line_at(chosen->start).next;
  }
  try {
    const std::string_view tune_text = chosen->start < chosen->end ? text.substr(chosen->start, chosen->end - chosen->start) : std::string_view();
    TuneReader reader(tune_text, first_line, options, options.voice.empty() ? std::nullopt : std::optional(options.voice));
    ReadNotes read = reader.read(chosen->number, tunes);
    if (!options.tune.empty()) {
      const size_t cut = read.source.find(" (1 of ");
      if (cut != std::string::npos) read.source.erase(cut, read.source.find(')', cut) - cut + 1);
    }
    return read;
  } catch (const AbcError& e) {
    failed.error = e.reason;
  } catch (const FractionOverflow&) {
    failed.error = "a tune too long or its rhythm too fine to count";
  }
  return failed;
}

namespace {

// --- Writing ---------------------------------------------------------------

constexpr size_t MEASURES_A_LINE = 4;
constexpr size_t NOTES_A_FREE_LINE = 16;

std::string fraction_text(const Fraction& f) { return std::to_string(f.num()) + "/" + std::to_string(f.den()); }

// "2", "", "/2", "3/2": a length in units as ABC writes it after a note.
std::string length_text(const Fraction& length, const Fraction& unit) {
  const Fraction units = length / unit;
  if (units.den() == 1) return units.num() == 1 ? "" : std::to_string(units.num());
  return (units.num() == 1 ? "" : std::to_string(units.num())) + "/" + std::to_string(units.den());
}

std::string note_text(const Spelling& p) {
  static constexpr char UPPER[] = "CDEFGAB";
  std::string text;
  if (p.octave >= 5) {
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(UPPER[p.letter])));
    text.append(static_cast<size_t>(p.octave - 5), '\'');
  } else {
    text += UPPER[p.letter];
    text.append(static_cast<size_t>(4 - p.octave), ',');
  }
  return text;
}

// The T: field: one line whatever the title holds, its % written \% so
// that no reader takes the rest of the title for a comment.
std::string title_line(std::string_view title) {
  std::string line = "T:";
  for (const char c : score_title(title)) {
    if (c == '%') line += '\\';
    line += c;
  }
  return line + "\n";
}

std::string key_line(int fifths) {
  static const char* const MAJOR[15] = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
  return std::string("K:") + MAJOR[fifths + 7] + "\n";
}

}  // namespace

AbcWritten abc_write(const Notes& notes, const NotationOptions& options) {
  const Notation notation = notate(notes, options, true);
  AbcWritten written;
  written.counts = notation.counts;
  written.size = notation.size;
  if (notation.size.too_long) return written;
  std::string& out = written.text;
  out = "X:1\n" + title_line(options.title);
  out += notation.free_meter ? "M:none\n" : "M:" + std::to_string(notation.beats) + "/" + std::to_string(notation.beat_unit) + "\n";
  out += "L:" + fraction_text(notation.unit) + "\n";
  out += "Q:" + fraction_text(notation.beat) + "=" + std::to_string(std::llround(notation.beats_per_minute)) + "\n";
  out += key_line(notation.fifths);
  size_t on_line = 0;
  std::string line;
  for (size_t m = 0; m < notation.measures.size(); ++m) {
    // Accidentals last to the bar line: letter x 100 + octave -> alteration in force.
    std::map<int, int> in_force;
    const std::vector<NotatedNote>& notes_of = notation.measures[m];
    size_t triplets_left = 0;
    for (size_t j = 0; j < notes_of.size(); ++j) {
      const NotatedNote& note = notes_of[j];
      if (!line.empty() && line.back() != ' ') line += ' ';
      // Triplets in a row are one group, (3:2:r, within the measure and the line.
      if (note.triplet && triplets_left == 0) {
        size_t run = 0;
        const size_t line_room = notation.free_meter ? NOTES_A_FREE_LINE - on_line : notes_of.size();
        while (j + run < notes_of.size() && notes_of[j + run].triplet && run < line_room) ++run;
        line += "(3:2:" + std::to_string(run);
        triplets_left = run;
      }
      const Fraction written_length = note.triplet ? note.length * Fraction(3, 2) : note.length;
      if (triplets_left > 0) --triplets_left;
      if (note.rest) {
        line += "z" + length_text(written_length, notation.unit);
      } else {
        const Spelling& p = note.pitch;
        const int slot = p.letter * 100 + p.octave;
        const auto held = in_force.find(slot);
        const int current = held != in_force.end() ? held->second : key_alter(notation.fifths, p.letter);
        // Some players carry an accidental to the letter's other octaves too:
        // where one is in force there, the note says its own.
        bool other_octave = false;
        for (const auto& [other, alter] : in_force) other_octave = other_octave || (other / 100 == p.letter && other != slot && alter != p.alter);
        if (p.alter != current || other_octave) {
          static const char* const MARKS[5] = {"__", "_", "=", "^", "^^"};
          line += MARKS[p.alter + 2];
          in_force[slot] = p.alter;
        }
        line += note_text(p) + length_text(written_length, notation.unit);
        if (note.tied_on) line += "-";
      }
      if (notation.free_meter && ++on_line == NOTES_A_FREE_LINE) {
        out += line + "\n";
        line.clear();
        on_line = 0;
      }
    }
    if (notation.free_meter) continue;
    const bool last = m + 1 == notation.measures.size();
    line += last ? " |]" : " |";
    if (last || (m + 1) % MEASURES_A_LINE == 0) {
      out += line + "\n";
      line.clear();
    }
  }
  if (notation.free_meter) out += line + (line.empty() ? "|]\n" : " |]\n");
  return written;
}
