// SPDX-License-Identifier: MIT
#include "interchange/midi.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <queue>

#include "sound/sound.hpp"
#include "sound/synth.hpp"
#include "state/notes.hpp"

namespace {

// --- Facts of the Standard MIDI File format --------------------------------
constexpr uint8_t NOTE_OFF = 0x80, NOTE_ON = 0x90, CONTROL = 0xB0, PROGRAM = 0xC0, PITCH_BEND = 0xE0;
constexpr uint8_t META = 0xFF, SYSEX = 0xF0, SYSEX_ESCAPE = 0xF7;
constexpr uint8_t META_TEMPO = 0x51, META_TIME_SIGNATURE = 0x58, META_END_OF_TRACK = 0x2F, META_SEQUENCER = 0x7F;
constexpr uint8_t CC_DATA_ENTRY = 6, CC_DATA_ENTRY_FINE = 38, CC_NRPN_FINE = 98, CC_NRPN = 99, CC_RPN_FINE = 100,
                  CC_RPN = 101;
constexpr int BEND_CENTRE = 8192;        // a pitch bend value that leaves the key as it is
constexpr int BEND_MAX = 16383;
constexpr double DEFAULT_BEND_RANGE = 2.0;  // semitones at full bend, until the file says otherwise
constexpr int KEYS = 128;
constexpr uint32_t MAX_TEMPO_US = 0xFFFFFF;   // microseconds per quarter note, three bytes

// --- What the writer puts in ------------------------------------------------
// One MIDI tick is one of the song's ticks: a quarter note of q ticks has a
// division of q and a tempo of q x 10 ms.
constexpr uint32_t TICK_US = 10000;
constexpr int MAX_QUARTER_TICKS = static_cast<int>(MAX_TEMPO_US / TICK_US);
constexpr uint8_t SQUARE_LEAD_PROGRAM = 80;  // General MIDI's square-wave lead
constexpr uint8_t VELOCITY = 100;
constexpr uint8_t RELEASE_VELOCITY = 64;
// Two rests in a row would come back as one long gap; this sequencer-specific
// event, with the identifier kept for non-commercial use, stands where one
// rest ends and the next begins. Players ignore it.
constexpr std::array<uint8_t, 5> REST_MARK = {0x7D, 'r', 'e', 's', 't'};

void put_u16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}
void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  put_u16(out, value >> 16);
  put_u16(out, value & 0xFFFF);
}
void put_variable(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[4];
  int count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0 && count < 4);
  while (count > 1) out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

class TrackWriter {
 public:
  // Time passes before the next event.
  void wait(uint32_t ticks) { delta_ += ticks; }
  void event(std::initializer_list<uint8_t> bytes) {
    put_variable(out_, delta_);
    delta_ = 0;
    out_.insert(out_.end(), bytes);
  }
  void meta(uint8_t type, std::span<const uint8_t> data) {
    put_variable(out_, delta_);
    delta_ = 0;
    out_.push_back(META);
    out_.push_back(type);
    put_variable(out_, static_cast<uint32_t>(data.size()));
    out_.insert(out_.end(), data.begin(), data.end());
  }
  std::vector<uint8_t> finish() {
    meta(META_END_OF_TRACK, {});
    return std::move(out_);
  }

 private:
  std::vector<uint8_t> out_;
  uint32_t delta_ = 0;
};

// The key and bend that sound freq_hz, or nothing when no key does.
struct KeyAndBend {
  uint8_t key;
  int bend;
};
std::optional<KeyAndBend> key_and_bend(uint16_t freq_hz) {
  const NearestKey nearest = nearest_key(freq_hz);
  if (nearest.key < 0 || nearest.key >= KEYS) return std::nullopt;
  // Bend range 2 semitones: 4096 steps a semitone.
  const int bend = BEND_CENTRE + static_cast<int>(std::lround(nearest.cents / 100.0 * BEND_CENTRE / DEFAULT_BEND_RANGE));
  return KeyAndBend{static_cast<uint8_t>(nearest.key), std::clamp(bend, 0, BEND_MAX)};
}

std::optional<uint8_t> power_of_two(int value) {
  for (uint8_t shift = 0; shift <= 5; ++shift) {
    if (value == 1 << shift) return shift;
  }
  return std::nullopt;
}

}  // namespace

MidiWritten midi_write(const Notes& notes, const SongTiming& timing) {
  MidiWritten written;
  const int quarter = timing.quarter_ticks > 0 ? std::min(timing.quarter_ticks, MAX_QUARTER_TICKS)
                                               : MIDI_DEFAULT_QUARTER_TICKS;
  TrackWriter track;
  // A time signature whose beat MIDI can write: a whole note of 1 to 32 beats,
  // a power of two.
  const std::optional<uint8_t> beat_shift = power_of_two(timing.beats_per_whole);
  if (timing.beats_per_measure > 0 && timing.beats_per_measure < 256 && beat_shift) {
    const auto clocks_per_beat = static_cast<uint8_t>(96 >> *beat_shift);  // 24 MIDI clocks a quarter
    const uint8_t signature[] = {static_cast<uint8_t>(timing.beats_per_measure), *beat_shift, clocks_per_beat, 8};
    track.meta(META_TIME_SIGNATURE, signature);
  }
  const uint32_t tempo_us = static_cast<uint32_t>(quarter) * TICK_US;
  const uint8_t tempo[] = {static_cast<uint8_t>(tempo_us >> 16), static_cast<uint8_t>(tempo_us >> 8),
                           static_cast<uint8_t>(tempo_us)};
  track.meta(META_TEMPO, tempo);
  track.event({PROGRAM, SQUARE_LEAD_PROGRAM});
  // Bend range: registered parameter 0 set to 2 semitones, then deselected.
  track.event({CONTROL, CC_RPN, 0});
  track.event({CONTROL, CC_RPN_FINE, 0});
  track.event({CONTROL, CC_DATA_ENTRY, 2});
  track.event({CONTROL, CC_DATA_ENTRY_FINE, 0});
  track.event({CONTROL, CC_RPN, 127});
  track.event({CONTROL, CC_RPN_FINE, 127});

  // A note of no ticks is a note-on and a note-off at one tick, and a rest
  // of no ticks a rest mark, so that the song comes back entry for entry.
  // A rest is marked where it begins after a rest or after an entry of no
  // ticks; the reader tells the rest that goes on from those of no ticks so.
  int bend = BEND_CENTRE;
  bool after_rest = false;
  for (const Note& note : notes) {
    std::optional<KeyAndBend> sound;
    if (synth_audible(note.freq_hz)) {
      sound = key_and_bend(note.freq_hz);
      if (!sound) ++written.unwritable;
    }
    if (!sound) {
      if (after_rest || note.ticks == 0) track.meta(META_SEQUENCER, REST_MARK);
      track.wait(note.ticks);
      after_rest = true;
      continue;
    }
    if (sound->bend != bend) {
      bend = sound->bend;
      track.event({PITCH_BEND, static_cast<uint8_t>(bend & 0x7F), static_cast<uint8_t>(bend >> 7)});
    }
    track.event({NOTE_ON, sound->key, VELOCITY});
    track.wait(note.ticks);
    track.event({NOTE_OFF, sound->key, RELEASE_VELOCITY});
    after_rest = note.ticks == 0;
  }
  const std::vector<uint8_t> events = track.finish();

  std::vector<uint8_t>& out = written.bytes;
  out = {'M', 'T', 'h', 'd'};
  put_u32(out, 6);
  put_u16(out, 0);  // format 0: one track
  put_u16(out, 1);
  put_u16(out, static_cast<uint32_t>(quarter));
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  put_u32(out, static_cast<uint32_t>(events.size()));
  out.insert(out.end(), events.begin(), events.end());
  return written;
}

// --- Reading ---------------------------------------------------------------
// The file is read twice and never held as a list of its events: the first
// reading checks every track and counts the notes of each track and channel,
// which chooses what to import; the second takes the chosen events of all
// tracks in time order as they are read. The reader's memory is the notes it
// keeps and a few bytes a track, however many events the file holds.

namespace {

struct MidiError {
  std::string reason;
};

// One event of a track that the reader needs, at its absolute MIDI tick.
struct Event {
  uint64_t tick = 0;
  uint8_t status = 0;  // NOTE_ON, NOTE_OFF, CONTROL, PITCH_BEND; META for a rest mark, a tempo or the track's end
  uint8_t channel = 0;
  uint8_t data1 = 0;   // the key or controller; the kind of a META event
  uint8_t data2 = 0;
  uint32_t tempo = 0;  // microseconds per quarter note, of a tempo
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool at_end() const { return pos_ >= bytes_.size(); }
  size_t left() const { return bytes_.size() - pos_; }
  uint8_t byte(const char* what) {
    if (at_end()) throw MidiError{std::string("cut short in ") + what};
    return bytes_[pos_++];
  }
  uint8_t peek() const { return bytes_[pos_]; }
  uint32_t fixed(int count, const char* what) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | byte(what);
    return value;
  }
  uint32_t variable(const char* what) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = byte(what);
      value = value << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return value;
    }
    throw MidiError{std::string("a number longer than four bytes in ") + what};
  }
  std::span<const uint8_t> take(size_t count, const char* what) {
    if (count > left()) throw MidiError{std::string("cut short in ") + what};
    std::span<const uint8_t> taken = bytes_.subspan(pos_, count);
    pos_ += count;
    return taken;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

int data_bytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == PROGRAM || kind == 0xD0 ? 1 : 2;
}

// The events of one track chunk that the reader needs, one at a time in the
// order of the file; the track's end comes last, also where the chunk ends
// without one, and nothing after it counts.
class TrackEvents {
 public:
  TrackEvents(std::span<const uint8_t> chunk, int track) : in_(chunk), where_("track " + std::to_string(track + 1)) {}

  // The next event, or false after the track's end.
  bool next(Event& event) {
    const char* where = where_.c_str();
    while (!ended_) {
      if (in_.at_end()) {
        ended_ = true;
        event = Event{tick_, META, 0, META_END_OF_TRACK, 0, 0};
        return true;
      }
      tick_ += in_.variable(where);
      if (in_.at_end()) throw MidiError{"cut short in " + where_};  // a time with no event after it
      uint8_t status = in_.peek();
      if (status < 0x80) {
        if (running_ == 0) throw MidiError{"data without a status in " + where_};
        status = running_;
      } else {
        in_.byte(where);
      }
      if (status == META) {
        running_ = 0;
        const uint8_t type = in_.byte(where);
        const std::span<const uint8_t> data = in_.take(in_.variable(where), where);
        if (type == META_TEMPO && data.size() >= 3) {
          const uint32_t tempo = static_cast<uint32_t>(data[0] << 16 | data[1] << 8 | data[2]);
          if (tempo == 0) continue;
          event = Event{tick_, META, 0, META_TEMPO, 0, tempo};
          return true;
        }
        if (type == META_SEQUENCER && std::equal(data.begin(), data.end(), REST_MARK.begin(), REST_MARK.end())) {
          event = Event{tick_, META, 0, META_SEQUENCER, 0, 0};
          return true;
        }
        if (type == META_END_OF_TRACK) {
          ended_ = true;
          event = Event{tick_, META, 0, META_END_OF_TRACK, 0, 0};
          return true;
        }
        continue;
      }
      if (status == SYSEX || status == SYSEX_ESCAPE) {
        running_ = 0;
        in_.take(in_.variable(where), where);
        continue;
      }
      if (status >= 0xF0) throw MidiError{"a system message in " + where_};
      running_ = status;
      Event e{tick_, static_cast<uint8_t>(status & 0xF0), static_cast<uint8_t>(status & 0x0F), 0, 0, 0};
      e.data1 = in_.byte(where) & 0x7F;
      if (data_bytes(status) == 2) e.data2 = in_.byte(where) & 0x7F;
      if (e.status == NOTE_ON && e.data2 == 0) e.status = NOTE_OFF;
      if (e.status == NOTE_ON || e.status == NOTE_OFF || e.status == CONTROL || e.status == PITCH_BEND) {
        event = e;
        return true;
      }
    }
    return false;
  }

 private:
  Reader in_;
  std::string where_;  // "track 3", for messages
  uint64_t tick_ = 0;
  uint8_t running_ = 0;
  bool ended_ = false;
};

constexpr int CHANNELS = 16;

// What the first reading learns of a track.
struct TrackSummary {
  std::span<const uint8_t> chunk;
  std::array<uint32_t, CHANNELS> notes{};   // notes struck on each channel (at most 2^32 - 1 counted)
  std::array<uint32_t, CHANNELS> onsets{};  // ticks at which notes are struck: a chord counts once
  std::array<uint64_t, CHANNELS> key_sum{}; // the keys struck added up, for the line's height
  uint16_t bent_channels = 0;              // channels with pitch bends or controllers, one bit each
  bool tempos = false;
};

struct MidiFile {
  int format = 0;
  int division = 0;        // ticks per quarter note; 0 when the time is in frames
  int frames_per_second = 0;  // frame time: 24, 25, 29 (29.97) or 30
  int ticks_per_frame = 0;
  std::vector<TrackSummary> tracks;
};

// Reads the header and every track through, so that a fault anywhere in the
// file is found before anything is imported.
MidiFile parse(std::span<const uint8_t> bytes) {
  Reader in(bytes);
  MidiFile file;
  if (bytes.size() < 4 || !std::equal(bytes.begin(), bytes.begin() + 4, "MThd")) {
    throw MidiError{"not a MIDI file (no MThd header)"};
  }
  in.take(4, "the header");
  const uint32_t header_length = in.fixed(4, "the header");
  if (header_length < 6) throw MidiError{"a header of " + std::to_string(header_length) + " bytes"};
  std::span<const uint8_t> header = in.take(header_length, "the header");
  file.format = header[0] << 8 | header[1];
  const size_t declared_tracks = static_cast<size_t>(header[2] << 8 | header[3]);
  const int division = header[4] << 8 | header[5];
  if (file.format > 1) throw MidiError{"format " + std::to_string(file.format) + " (only formats 0 and 1 are read)"};
  if (division & 0x8000) {
    const int fps = 256 - (division >> 8);
    if (fps != 24 && fps != 25 && fps != 29 && fps != 30) throw MidiError{"a frame rate of " + std::to_string(fps)};
    file.frames_per_second = fps;
    file.ticks_per_frame = division & 0xFF;
    if (file.ticks_per_frame == 0) throw MidiError{"no ticks in a frame"};
  } else {
    if (division == 0) throw MidiError{"no ticks in a quarter note"};
    file.division = division;
  }
  while (!in.at_end() && file.tracks.size() < declared_tracks) {
    const std::span<const uint8_t> id = in.take(4, "a chunk header");
    const uint32_t length = in.fixed(4, "a chunk header");
    const std::span<const uint8_t> chunk = in.take(length, "a track");
    if (!std::equal(id.begin(), id.end(), "MTrk")) continue;  // chunks of other kinds are skipped, as the format asks
    TrackSummary summary;
    summary.chunk = chunk;
    TrackEvents events(chunk, static_cast<int>(file.tracks.size()));
    std::array<uint64_t, CHANNELS> last_onset;
    last_onset.fill(UINT64_MAX);
    for (Event e; events.next(e);) {
      if (e.status == NOTE_ON && summary.notes[e.channel] < UINT32_MAX) {
        ++summary.notes[e.channel];
        summary.key_sum[e.channel] += e.data1;
        if (last_onset[e.channel] != e.tick) ++summary.onsets[e.channel];
        last_onset[e.channel] = e.tick;
      }
      if (e.status == CONTROL || e.status == PITCH_BEND) summary.bent_channels |= static_cast<uint16_t>(1u << e.channel);
      if (e.status == META && e.data1 == META_TEMPO) summary.tempos = true;
    }
    file.tracks.push_back(summary);
  }
  if (file.tracks.empty()) throw MidiError{"no tracks"};
  return file;
}

// Events of several tracks in time order; at the same time, in the order of
// the file (an earlier track first). Each track is read as it is needed.
class MergedEvents {
 public:
  // The tracks whose events `wanted` takes (with the track's number).
  template <typename Wanted>
  MergedEvents(const MidiFile& file, const std::vector<int>& tracks, Wanted wanted) {
    for (int track : tracks) {
      sources_.push_back(Source{TrackEvents(file.tracks[static_cast<size_t>(track)].chunk, track), track, {}});
    }
    wanted_ = [wanted](const Event& e, int track) { return wanted(e, track); };
    for (size_t i = 0; i < sources_.size(); ++i) advance(i);
  }

  // The next event, without taking it; false when there are no more.
  bool peek(Event& event, int& track) const {
    if (queue_.empty()) return false;
    const Source& source = sources_[queue_.top()];
    event = source.next;
    track = source.track;
    return true;
  }
  void pop() {
    const size_t i = queue_.top();
    queue_.pop();
    advance(i);
  }

 private:
  struct Source {
    TrackEvents events;
    int track;
    Event next;
  };
  // The source's next wanted event joins the queue, if it has one.
  void advance(size_t i) {
    Source& source = sources_[i];
    while (source.events.next(source.next)) {
      if (wanted_(source.next, source.track)) {
        queue_.push(i);
        return;
      }
    }
  }
  struct Later {
    const std::vector<Source>* sources;
    bool operator()(size_t a, size_t b) const {
      const Source& x = (*sources)[a];
      const Source& y = (*sources)[b];
      return x.next.tick != y.next.tick ? x.next.tick > y.next.tick : x.track > y.track;
    }
  };
  std::vector<Source> sources_;
  std::function<bool(const Event&, int)> wanted_;
  std::priority_queue<size_t, std::vector<size_t>, Later> queue_{Later{&sources_}};
};

// Time on the song's tick line: each MIDI tick adds `step` units, and a tick
// of 10 ms is `per_tick` units, so no time is ever rounded until the end.
// Tempo changes of every track count, each from its own tick on.
class Clock {
 public:
  explicit Clock(const MidiFile& file) {
    if (file.division > 0) {
      per_tick_ = static_cast<int64_t>(file.division) * TICK_US;
      step_ = 500000;  // 120 quarter notes a minute until a tempo says otherwise
      std::vector<int> tempo_tracks;
      for (size_t t = 0; t < file.tracks.size(); ++t) {
        if (file.tracks[t].tempos) tempo_tracks.push_back(static_cast<int>(t));
      }
      tempos_.emplace(file, tempo_tracks, [](const Event& e, int) { return e.status == META && e.data1 == META_TEMPO; });
    } else if (file.frames_per_second == 29) {  // 29.97 frames a second
      per_tick_ = 30000LL * file.ticks_per_frame;
      step_ = 100100;
    } else {
      per_tick_ = static_cast<int64_t>(file.frames_per_second) * file.ticks_per_frame;
      step_ = 100;
    }
  }

  // Quarter notes a minute at the tick last asked for; 0 when time is in frames.
  double quarters_per_minute() const { return tempos_ ? 60e6 / static_cast<double>(step_) : 0.0; }

  // The song tick nearest MIDI tick `tick`; ticks are asked for in order.
  uint64_t song_tick(uint64_t tick) {
    for (;;) {
      // Of several tempos at one tick, the last in the file counts.
      Event next{};
      int track = 0;
      while (tempos_ && tempos_->peek(next, track) && next.tick <= midi_tick_) {
        step_ = next.tempo;
        tempos_->pop();
      }
      if (midi_tick_ >= tick) break;
      uint64_t until = tick;
      if (tempos_ && tempos_->peek(next, track)) until = std::min(until, next.tick);
      int64_t add = 0;
      if (__builtin_mul_overflow(static_cast<int64_t>(until - midi_tick_), step_, &add) ||
          __builtin_add_overflow(units_, add, &units_)) {
        throw MidiError{"longer than a song can be"};
      }
      midi_tick_ = until;
    }
    return static_cast<uint64_t>(units_ / per_tick_ + (units_ % per_tick_ * 2 >= per_tick_ ? 1 : 0));
  }

 private:
  std::optional<MergedEvents> tempos_;  // the tempo changes to come; none when time is in frames
  int64_t per_tick_ = 1;
  int64_t step_ = 1;
  int64_t units_ = 0;
  uint64_t midi_tick_ = 0;
};

struct Choice {
  int track = -1;
  int channel = -1;
  size_t notes = 0;
};

constexpr int PERCUSSION_CHANNEL = 9;  // channel 10 holds drums, not tunes

// A track's line on one channel, as the choice weighs it.
struct Line {
  int track = 0;
  int channel = 0;
  uint32_t notes = 0;
  uint32_t onsets = 0;
  double mean_key = 0;
  bool drums = false;
  double notes_per_onset() const { return static_cast<double>(notes) / onsets; }
};

std::vector<Line> lines_of(const MidiFile& file) {
  std::vector<Line> lines;
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    const TrackSummary& summary = file.tracks[t];
    for (int channel = 0; channel < CHANNELS; ++channel) {
      const auto c = static_cast<size_t>(channel);
      if (summary.notes[c] == 0) continue;
      lines.push_back(Line{static_cast<int>(t), channel, summary.notes[c], summary.onsets[c],
                           static_cast<double>(summary.key_sum[c]) / summary.notes[c], channel == PERCUSSION_CHANNEL});
    }
  }
  return lines;
}

// The melody a person means, of the lines asked for: the drums of channel 10
// only where nothing else is there or they are asked for; of the busiest
// lines (struck at no fewer than 3/4 of the most times, a chord counting
// once), the least polyphonic, so that a chord accompaniment does not win
// over the tune it accompanies; of lines as polyphonic (within a tenth), the
// higher, so that a bass line does not either; then the busiest, then the
// first in the file.
Choice choose(const MidiFile& file, const MidiReadOptions& options) {
  std::vector<Line> asked;
  for (const Line& line : lines_of(file)) {
    if (options.track > 0 && line.track != options.track - 1) continue;
    if (options.channel > 0 && line.channel != options.channel - 1) continue;
    asked.push_back(line);
  }
  const bool tunes = std::any_of(asked.begin(), asked.end(), [&](const Line& l) { return !l.drums || options.channel > 0; });
  if (tunes && options.channel == 0) {
    std::erase_if(asked, [](const Line& l) { return l.drums; });
  }
  if (asked.empty()) return Choice{};
  uint32_t busiest = 0;
  for (const Line& line : asked) busiest = std::max(busiest, line.onsets);
  const Line* best = nullptr;
  for (const Line& line : asked) {
    if (uint64_t{line.onsets} * 4 < uint64_t{busiest} * 3) continue;
    if (best == nullptr) {
      best = &line;
      continue;
    }
    const double poly = line.notes_per_onset(), best_poly = best->notes_per_onset();
    bool better = false;
    if (poly * 1.1 < best_poly) {
      better = true;
    } else if (best_poly * 1.1 < poly) {
      better = false;
    } else if (line.mean_key != best->mean_key) {
      better = line.mean_key > best->mean_key;
    } else {
      better = line.onsets > best->onsets;
    }
    if (better) best = &line;
  }
  return Choice{best->track, best->channel, best->notes};
}

// "track 3, channel 2 (61 notes at 20 times)": the lines not taken.
std::string other_lines(const MidiFile& file, const Choice& taken) {
  std::string text;
  for (const Line& line : lines_of(file)) {
    if (line.track == taken.track && line.channel == taken.channel) continue;
    if (!text.empty()) text += "; ";
    text += "track " + std::to_string(line.track + 1) + ", channel " + std::to_string(line.channel + 1) + " (" +
            std::to_string(line.notes) + (line.notes == 1 ? " note" : " notes");
    if (line.onsets != line.notes) text += " at " + std::to_string(line.onsets) + " times";
    if (line.drums) text += ", drums";
    text += ")";
  }
  return text;
}

uint16_t song_frequency(double key) { return key_song_frequency(key); }

}  // namespace

ReadNotes midi_read(std::span<const uint8_t> bytes, const MidiReadOptions& options) {
  try {
    const MidiFile file = parse(bytes);
    const int tracks = static_cast<int>(file.tracks.size());
    if (options.track > tracks) {
      throw MidiError{"no track " + std::to_string(options.track) + " (the file has " + std::to_string(tracks) + ")"};
    }
    Choice choice = choose(file, options);
    const bool silent = choice.track < 0 && options.track == 0 && options.channel == 0 &&
                        std::all_of(file.tracks.begin(), file.tracks.end(), [](const TrackSummary& t) {
                          return std::all_of(t.notes.begin(), t.notes.end(), [](uint32_t n) { return n == 0; });
                        });
    if (silent) choice = Choice{0, 0, 0};  // a file of silence is the first track's time as rests
    if (choice.track < 0) {
      std::string where = options.track > 0 ? " in track " + std::to_string(options.track) : "";
      if (options.channel > 0) where += " on channel " + std::to_string(options.channel);
      throw MidiError{"no notes" + where};
    }
    // The chosen track's notes and marks, and the chosen channel's bends from
    // any track, in time order; at the same time, in the order of the file.
    std::vector<int> line_tracks;
    for (int t = 0; t < tracks; ++t) {
      if (t == choice.track || (file.tracks[static_cast<size_t>(t)].bent_channels >> choice.channel & 1) != 0) {
        line_tracks.push_back(t);
      }
    }
    MergedEvents line(file, line_tracks, [&choice](const Event& e, int track) {
      const bool own_track = track == choice.track;
      if (e.status == META) return own_track && e.data1 != META_TEMPO;
      return e.channel == choice.channel && (own_track || e.status == PITCH_BEND || e.status == CONTROL);
    });

    Clock clock(file);
    NotesBuilder builder(options.max_notes);
    builder.count_past_full();
    std::array<bool, KEYS> held{};
    int bend = BEND_CENTRE;
    double bend_range = DEFAULT_BEND_RANGE;
    int rpn = -1, rpn_fine = -1;  // the registered parameter data entry sets; -1 none
    int sounding_key = -1;        // the key of the note being built; -1 in a rest
    uint16_t sounding_hz = REST_PITCH;
    uint64_t end_tick = 0;
    double first_note_tempo = 0;  // quarter notes a minute where the first key is struck; 0 before it
    Event e;
    int track = 0;
    // Entries of no ticks at one tick, in the order of the file: a key struck
    // and let go there, or a rest mark (REST_PITCH).
    std::vector<uint16_t> no_ticks;
    std::array<bool, KEYS> struck_here{};
    // Past the notes a song holds the file is read on only to count its
    // entries: a fault there loses none of those kept, and the count is
    // then left untold.
    try {
      while (line.peek(e, track) && builder.wants_more()) {
        const uint64_t tick = e.tick;
        bool rest_mark = false, last_is_mark = false, track_ends = false;
        no_ticks.clear();
        struck_here.fill(false);
        for (; line.peek(e, track) && e.tick == tick; line.pop()) {
          if (e.status == NOTE_ON && track == choice.track) {
            held[e.data1] = true;
            struck_here[e.data1] = true;
          } else if (e.status == NOTE_OFF && track == choice.track) {
            if (held[e.data1] && struck_here[e.data1]) {
              const double key = e.data1 + options.transpose + (bend - BEND_CENTRE) * bend_range / BEND_CENTRE;
              no_ticks.push_back(song_frequency(key));
              last_is_mark = false;
              struck_here[e.data1] = false;
            }
            held[e.data1] = false;
          } else if (e.status == PITCH_BEND) {
            bend = e.data1 | e.data2 << 7;
          } else if (e.status == CONTROL) {
            if (e.data1 == CC_RPN) rpn = e.data2;
            if (e.data1 == CC_RPN_FINE) rpn_fine = e.data2;
            if (e.data1 == CC_NRPN || e.data1 == CC_NRPN_FINE) rpn = rpn_fine = -1;
            const bool bend_range_selected = rpn == 0 && rpn_fine == 0;
            if (bend_range_selected && e.data1 == CC_DATA_ENTRY) bend_range = e.data2;
            if (bend_range_selected && e.data1 == CC_DATA_ENTRY_FINE) bend_range = std::floor(bend_range) + e.data2 / 100.0;
          } else if (e.status == META && e.data1 == META_SEQUENCER) {
            rest_mark = true;
            no_ticks.push_back(REST_PITCH);
            last_is_mark = true;
          } else if (e.status == META && e.data1 == META_END_OF_TRACK) {
            end_tick = std::max(end_tick, tick);
            track_ends = true;
          }
        }
        // The highest key held sounds, bent as its channel is now.
        int top = -1;
        for (int key = KEYS - 1; key >= 0; --key) {
          if (held[key]) {
            top = key;
            break;
          }
        }
        const bool struck_top = top >= 0 && struck_here[static_cast<size_t>(top)];
        const double bent = top + options.transpose + (bend - BEND_CENTRE) * bend_range / BEND_CENTRE;
        const uint16_t hz = top >= 0 ? song_frequency(bent) : REST_PITCH;
        // A rest that goes on from here is its tick's last mark; the other
        // marks and the keys let go where they were struck last no time.
        if (top < 0 && last_is_mark && !track_ends) no_ticks.pop_back();
        const bool changed =
            top != sounding_key || hz != sounding_hz || struck_top || (top < 0 && rest_mark) || !no_ticks.empty();
        if (changed) {
          const uint64_t at = clock.song_tick(tick);
          if (struck_top && first_note_tempo == 0) first_note_tempo = clock.quarters_per_minute();
          builder.add(sounding_hz, at);
          for (uint16_t hz_of_none : no_ticks) builder.add_silent(hz_of_none);
          sounding_key = top;
          sounding_hz = hz;
        }
      }
      // The last note or gap runs to the track's end.
      if (builder.wants_more()) builder.add(sounding_hz, clock.song_tick(end_tick));
    } catch (const MidiError&) {
      if (!builder.full()) throw;
      builder.stop_counting();
    }
    const std::string name = "track " + std::to_string(choice.track + 1);
    ReadNotes read = builder.finish(silent ? name : name + ", channel " + std::to_string(choice.channel + 1));
    if (!silent) read.others = other_lines(file, choice);
    read.quarters_per_minute = first_note_tempo;
    return read;
  } catch (const MidiError& e) {
    ReadNotes failed;
    failed.error = e.reason;
    return failed;
  }
}
