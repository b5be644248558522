// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "interchange/midi.hpp"
#include "songfile/format.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"
#include "tests/support/allocation_peak.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// A number as a MIDI file writes a time: seven bits a byte, most significant first.
Bytes vlq(uint32_t value) {
  Bytes out{static_cast<uint8_t>(value & 0x7F)};
  while ((value >>= 7) != 0) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return out;
}

// One track's events from (delta, bytes) pairs, with its end added end_delta after the last.
Bytes events(const std::vector<std::pair<uint32_t, Bytes>>& list, uint8_t end_delta = 0) {
  Bytes out;
  for (const auto& [delta, bytes] : list) {
    const Bytes d = vlq(delta);
    out.insert(out.end(), d.begin(), d.end());
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  out.insert(out.end(), {end_delta, 0xFF, 0x2F, 0x00});
  return out;
}

Bytes smf(int format, uint16_t division, const std::vector<Bytes>& tracks) {
  Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(tracks.size()),
               static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)};
  for (const Bytes& track : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    const auto n = static_cast<uint32_t>(track.size());
    out.insert(out.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(n)});
    out.insert(out.end(), track.begin(), track.end());
  }
  return out;
}

const Bytes TEMPO_500000 = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};  // 120 quarters a minute
const Bytes TEMPO_250000 = {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90};  // 240 quarters a minute
Bytes on(int channel, int key) { return {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), 100}; }
Bytes off(int channel, int key) { return {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 64}; }
Bytes bend(int channel, int value) {
  return {static_cast<uint8_t>(0xE0 | channel), static_cast<uint8_t>(value & 0x7F), static_cast<uint8_t>(value >> 7)};
}

Notes read(const Bytes& bytes, MidiReadOptions options = {}) {
  const ReadNotes result = midi_read(bytes, options);
  EXPECT_EQ(result.error, "");
  return result.notes;
}

TEST(MidiWrite, OneMidiTickIsOneSongTickAndEachNoteIsItsKeyBentToTheHertz) {
  const Notes song = {{440, 100}, {REST_PITCH, 50}, {REST_PITCH, 25}, {880, 1}, {330, 200}, {REST_PITCH, 30}};
  const MidiWritten written = midi_write(song, SongTiming{3, 4, 60});
  const Bytes expected = smf(0, 60, {events({
      {0, {0xFF, 0x58, 0x04, 3, 2, 24, 8}},        // 3/4
      {0, {0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0}},   // a quarter of 60 ticks: 600000 us
      {0, {0xC0, 80}},                             // square-wave lead
      {0, {0xB0, 101, 0}}, {0, {0xB0, 100, 0}}, {0, {0xB0, 6, 2}}, {0, {0xB0, 38, 0}},  // bend range 2 semitones
      {0, {0xB0, 101, 127}}, {0, {0xB0, 100, 127}},
      {0, on(0, 69)}, {100, off(0, 69)},
      {50, {0xFF, 0x7F, 0x05, 0x7D, 'r', 'e', 's', 't'}},  // where one rest gives way to the next
      {25, on(0, 81)}, {1, off(0, 81)},
      {0, bend(0, 8192 + 80)},                     // 330 Hz is E4 (329.63 Hz) and 1.95 cents
      {0, on(0, 64)}, {200, off(0, 64)},
  }, 30)});  // the last rest runs to the end of the track
  EXPECT_EQ(written.bytes, expected);
  EXPECT_EQ(written.unwritable, 0u);
}

TEST(MidiWrite, TimeSignaturesMidiCannotWriteAreLeftOutAndTempoIsKeptInThreeBytes) {
  struct Case {
    SongTiming timing;
    bool signature;
    uint16_t division;
  };
  const Case cases[] = {
      {{4, 4, 60}, true, 60},   {{3, 8, 30}, true, 30},  {{5, 3, 45}, false, 45},  // a beat of a third of a whole
      {{0, 0, 0}, false, 60},   {{20, 64, 7}, false, 7},  // a 64th is beyond six bits of clocks
      {{4, 4, 5000}, true, 1677},  // 1677 x 10 ms is the longest quarter a tempo holds
  };
  for (const Case& c : cases) {
    const Bytes bytes = midi_write({{440, 10}}, c.timing).bytes;
    EXPECT_EQ(bytes[12] << 8 | bytes[13], c.division) << c.timing.quarter_ticks;
    EXPECT_EQ(bytes[23] == 0xFF && bytes[24] == 0x58, c.signature) << c.timing.beats_per_whole;
    // Whatever the division, a MIDI tick comes back as a song tick.
    EXPECT_EQ(read(bytes), (Notes{{440, 10}}));
  }
}

TEST(MidiWrite, PitchesNoKeyReachesAreRestsAndCountedSilencesAreRests) {
  const Notes song = {{12911, 5}, {12912, 5}, {20000, 5}, {25000, 5}, {15, 5}, {440, 0}, {21, 5}};
  const MidiWritten written = midi_write(song, {});
  // 12912 and 20000 Hz sound but lie nearer key 128 than 127; 25000 and 15 Hz are silent anyway.
  EXPECT_EQ(written.unwritable, 2u);
  // The note of no ticks is kept: a note-on and a note-off at one tick.
  EXPECT_EQ(read(written.bytes),
            (Notes{{12911, 5}, {REST_PITCH, 5}, {REST_PITCH, 5}, {REST_PITCH, 5}, {REST_PITCH, 5}, {440, 0}, {21, 5}}));
}

// Songs through MIDI and back are the same bytes: every pitch from 21 to
// 12000 Hz, lengths across the range and where a MIDI time grows a byte,
// rests alone, in runs, first and last. 6682 Hz is the song's end mark, where
// playback stops: a song holds no such note.
// Entries of no ticks, as the editor's re-timing leaves them: notes and
// rests, alone, in runs, of the pitch around them, first and last.
TEST(MidiRoundTrip, EntriesOfNoTicksComeBackInTheirPlaces) {
  const Notes songs[] = {
      {{440, 0}},
      {{REST_PITCH, 0}},
      {{440, 10}, {440, 0}, {440, 10}},
      {{440, 10}, {REST_PITCH, 0}, {494, 10}},
      {{440, 10}, {REST_PITCH, 0}, {REST_PITCH, 5}, {REST_PITCH, 0}},
      {{REST_PITCH, 10}, {REST_PITCH, 0}, {REST_PITCH, 5}},
      {{REST_PITCH, 0}, {440, 0}, {REST_PITCH, 0}, {REST_PITCH, 7}, {524, 0}},
      {{440, 10}, {524, 0}, {REST_PITCH, 5}, {445, 0}, {262, 0}, {262, 3}},
      {{REST_PITCH, 5}, {440, 0}, {REST_PITCH, 5}},
  };
  for (const Notes& song : songs) {
    const MidiWritten written = midi_write(song, {});
    EXPECT_EQ(read(written.bytes), song) << song.size() << " entries, the first " << song.front().freq_hz << " Hz";
  }
  // A file's key struck and let go at one tick is such a note too.
  const Bytes file = smf(0, 100, {events({{0, TEMPO_500000}, {0, on(0, 69)}, {100, off(0, 69)}, {0, on(0, 71)},
                                          {0, off(0, 71)}, {0, on(0, 72)}, {100, off(0, 72)}})});
  EXPECT_EQ(read(file), (Notes{{440, 50}, {494, 0}, {523, 50}}));
}

TEST(MidiRoundTrip, EverySongOfPitches21To12000HzComesBackByteForByte) {
  Notes song;
  const uint16_t lengths[] = {1, 2, 127, 128, 16383, 16384, 65535, 60, 7, 16385};
  size_t i = 0;
  for (uint16_t hz = 21; hz <= 12000; ++hz, ++i) {
    if (hz == SONG_END_MARK) continue;
    if (i % 7 == 0) song.push_back({REST_PITCH, lengths[i % 10]});
    if (i % 31 == 0) song.push_back({REST_PITCH, 1});
    song.push_back({hz, lengths[(i * 3) % 10]});
    if (i % 53 == 0) song.push_back({hz, 30});  // the same pitch again: a note of its own
  }
  song.push_back({REST_PITCH, 65535});
  const Bytes midi = midi_write(song, {}).bytes;
  MidiReadOptions options;
  options.max_notes = song.size() + 1;
  const ReadNotes back = midi_read(midi, options);
  ASSERT_EQ(back.error, "");
  ASSERT_EQ(back.notes.size(), song.size());
  auto bytes_of = [](const Notes& notes) {
    std::vector<uint16_t> pitch, duration;
    for (const Note& n : notes) {
      pitch.push_back(n.freq_hz);
      duration.push_back(n.ticks);
    }
    return encode_song(pitch, duration);
  };
  EXPECT_EQ(bytes_of(back.notes), bytes_of(song));
  const auto differ = std::mismatch(song.begin(), song.end(), back.notes.begin());
  EXPECT_EQ(differ.first, song.end()) << "first at note " << differ.first - song.begin() << ": " << differ.first->freq_hz
                                      << " Hz, " << differ.first->ticks << " ticks came back as " << differ.second->freq_hz
                                      << " Hz, " << differ.second->ticks << " ticks";

  std::mt19937 random(14);
  for (int round = 0; round < 200; ++round) {
    Notes random_song(random() % 60);
    for (Note& note : random_song) {
      note.freq_hz = random() % 5 == 0 ? REST_PITCH : static_cast<uint16_t>(21 + random() % 11980);
      if (note.freq_hz == SONG_END_MARK) note.freq_hz = REST_PITCH;
      note.ticks = static_cast<uint16_t>(random() % 9 == 0 ? 0 : 1 + random() % (random() % 2 ? 100 : 65535));
    }
    const Notes random_back = read(midi_write(random_song, {}).bytes);
    const auto random_differ = std::mismatch(random_song.begin(), random_song.end(), random_back.begin(), random_back.end());
    EXPECT_EQ(random_differ.first, random_song.end()) << "round " << round << ", note " << random_differ.first - random_song.begin();
  }
}

TEST(MidiRead, TempoChangesRoundTheRunningTotalAndOverlapsLetTheHighestSound) {
  struct Case {
    const char* name;
    Bytes file;
    Notes notes;
  };
  const Case cases[] = {
      {"quarters at 120, then at 240 from tick 960", smf(1, 480, {
           events({{0, TEMPO_500000}, {960, TEMPO_250000}}),
           events({{0, on(0, 60)}, {480, off(0, 60)}, {0, on(0, 62)}, {480, off(0, 62)}, {0, on(0, 64)}, {480, off(0, 64)}}),
       }),
       {{262, 50}, {294, 50}, {330, 25}}},
      {"running status and note-on of velocity 0 as note-off", smf(0, 100, {
           [] {
             Bytes t = {0x00, 0x90, 69, 100, 0x64, 69, 0, 0x00, 71, 90, 0x32, 71, 0};
             t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
             return t;
           }(),
       }),
       {{440, 50}, {494, 25}}},
      {"a chord: the highest sounds, a lower one takes over when it ends", smf(0, 100, {events({
           {0, TEMPO_500000}, {0, on(0, 60)}, {0, on(0, 64)}, {0, on(0, 67)},
           {100, off(0, 67)}, {100, off(0, 64)}, {100, off(0, 60)}})}),
       {{392, 50}, {330, 50}, {262, 50}}},
      {"a lower note under a sounding one changes nothing; a gap is a rest", smf(0, 100, {events({
           {0, TEMPO_500000}, {20, on(0, 72)}, {40, on(0, 60)}, {40, off(0, 60)}, {20, off(0, 72)}, {30, on(0, 72)},
           {10, off(0, 72)}})}),
       {{REST_PITCH, 10}, {523, 50}, {REST_PITCH, 15}, {523, 5}}},
      {"the same key struck again is a new note", smf(0, 100, {events({
           {0, TEMPO_500000}, {0, on(0, 69)}, {100, off(0, 69)}, {0, on(0, 69)}, {100, off(0, 69)}})}),
       {{440, 50}, {440, 50}}},
      {"pitch bend: up a semitone of the range of 2, then down to the key below", smf(0, 100, {events({
           {0, TEMPO_500000}, {0, bend(0, 8192 + 4096)}, {0, on(0, 69)}, {100, bend(0, 0)}, {100, off(0, 69)}})}),
       {{466, 50}, {392, 50}}},
      {"a bend range set to 12 semitones", smf(0, 100, {events({
           {0, TEMPO_500000}, {0, {0xB0, 101, 0}}, {0, {0xB0, 100, 0}}, {0, {0xB0, 6, 12}},
           {0, bend(0, 16383)}, {0, on(0, 57)}, {100, off(0, 57)}})}),
       {{440, 50}}},
      {"the running total is rounded, not each note: thirds of a tick", smf(0, 3, {events({
           {0, {0xFF, 0x51, 0x03, 0x00, 0x27, 0x10}},  // 10000 us a quarter: a MIDI tick is a third of a song tick
           {0, on(0, 69)}, {4, off(0, 69)}, {0, on(0, 71)}, {4, off(0, 71)}, {0, on(0, 72)}, {4, off(0, 72)}})}),
       {{440, 1}, {494, 2}, {523, 1}}},
      {"frame time: 25 frames of 4 ticks a second", smf(0, 0xE704, {events({
           {0, on(0, 69)}, {7, off(0, 69)}, {3, on(0, 81)}, {12, off(0, 81)}})}),
       {{440, 7}, {REST_PITCH, 3}, {880, 12}}},
      {"a gap at the end of the track is a rest", smf(0, 100, {events({
           {0, TEMPO_500000}, {0, on(0, 69)}, {100, off(0, 69)}, {100, {0xFF, 0x01, 0x00}}})}),
       {{440, 50}, {REST_PITCH, 50}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.file), c.notes) << c.name;
}

// The tempo told on import: the one the first note of the line starts under.
TEST(MidiRead, TheTempoWhereTheFirstNoteStarts) {
  struct Case {
    const char* name;
    Bytes file;
    double quarters_per_minute;
  };
  const Case cases[] = {
      {"no tempo: 120, as MIDI has it", smf(0, 100, {events({{0, on(0, 69)}, {100, off(0, 69)}})}), 120},
      {"240 from the start, 120 later", smf(0, 100, {events({
           {0, TEMPO_250000}, {0, on(0, 69)}, {100, off(0, 69)}, {0, TEMPO_500000}, {0, on(0, 71)}, {100, off(0, 71)}})}), 240},
      {"a rest at 120, then 240 where the first note starts", smf(1, 100, {
           events({{0, TEMPO_500000}, {50, TEMPO_250000}}), events({{50, on(0, 69)}, {100, off(0, 69)}})}), 240},
      {"the song's own file: its quarter of 60 ticks", midi_write({{440, 60}}, SongTiming{4, 4, 60}).bytes, 100},
      {"frame time keeps no tempo", smf(0, 0xE704, {events({{0, on(0, 69)}, {7, off(0, 69)}})}), 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(midi_read(c.file, {}).quarters_per_minute, c.quarters_per_minute) << c.name;
}

TEST(MidiRead, TakesTheTrackAndChannelWithMostNotesUnlessAskedAndLeavesDrumsAlone) {
  // Track 1: tempo only. Track 2: two notes on channel 1, three drum hits.
  // Track 3: three notes on channel 4, one on channel 5.
  const Bytes file = smf(1, 100, {
      events({{0, TEMPO_500000}}),
      events({{0, on(0, 60)}, {100, off(0, 60)}, {0, on(0, 62)}, {100, off(0, 62)},
              {0, on(9, 36)}, {10, off(9, 36)}, {0, on(9, 36)}, {10, off(9, 36)}, {0, on(9, 36)}, {10, off(9, 36)},
              {0, on(9, 36)}, {10, off(9, 36)}}),
      events({{0, on(3, 69)}, {100, off(3, 69)}, {0, on(3, 71)}, {100, off(3, 71)}, {0, on(3, 72)}, {100, off(3, 72)},
              {0, on(4, 81)}, {100, off(4, 81)}}),
  });
  struct Case {
    int track, channel;
    std::string source;
    uint16_t first_hz;  // of the first note that is not a rest
  };
  const Case cases[] = {
      {0, 0, "track 3, channel 4", 440},  {2, 0, "track 2, channel 1", 262}, {0, 5, "track 3, channel 5", 880},
      {2, 10, "track 2, channel 10", 65},  // drums only when asked for
  };
  for (const Case& c : cases) {
    MidiReadOptions options;
    options.track = c.track;
    options.channel = c.channel;
    const ReadNotes result = midi_read(file, options);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.source, c.source);
    const auto sounding = std::find_if(result.notes.begin(), result.notes.end(), [](const Note& n) { return n.freq_hz != REST_PITCH; });
    ASSERT_NE(sounding, result.notes.end());
    EXPECT_EQ(sounding->freq_hz, c.first_hz) << c.source;
  }
  MidiReadOptions transposed;
  transposed.transpose = -12;
  EXPECT_EQ(midi_read(file, transposed).notes.front().freq_hz, 220);
}

// A tune as converters write it: a chord accompaniment of three notes a
// chord on channel 1, the melody on channel 2, a bass line on channel 3.
// The chords hold the most notes, the bass strikes as often as the melody:
// the melody is the line a person means.
TEST(MidiRead, TheMelodyWinsOverItsChordsAndItsBassLine) {
  auto chord = [](int root, uint32_t wait) {
    return std::vector<std::pair<uint32_t, Bytes>>{{wait, on(0, root)}, {0, on(0, root + 4)}, {0, on(0, root + 7)},
                                                   {200, off(0, root)}, {0, off(0, root + 4)}, {0, off(0, root + 7)}};
  };
  std::vector<std::pair<uint32_t, Bytes>> chords, melody, bass;
  for (int bar = 0; bar < 4; ++bar) {
    for (auto& event : chord(bar % 2 ? 55 : 48, 0)) chords.push_back(event);
  }
  const int tune[] = {72, 74, 76, 77, 79, 77, 76, 74};
  for (int key : tune) {
    melody.push_back({0, on(1, key)});
    melody.push_back({100, off(1, key)});
    bass.push_back({0, on(2, key - 36)});
    bass.push_back({100, off(2, key - 36)});
  }
  const Bytes file = smf(1, 100, {events({{0, TEMPO_500000}}), events(chords), events(melody), events(bass)});
  const ReadNotes result = midi_read(file, {});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.source, "track 3, channel 2");
  ASSERT_EQ(result.notes.size(), 8u);
  EXPECT_EQ(result.notes.front(), (Note{523, 50}));
  EXPECT_EQ(result.others, "track 2, channel 1 (12 notes at 4 times); track 4, channel 3 (8 notes)");

  // Chords struck as often as the melody: the least polyphonic line still wins.
  std::vector<std::pair<uint32_t, Bytes>> busy_chords;
  for (int beat = 0; beat < 8; ++beat) {
    for (auto& event : chord(48, 0)) {
      if (event.first == 200) event.first = 100;
      busy_chords.push_back(event);
    }
  }
  const Bytes busy = smf(1, 100, {events(busy_chords), events(melody)});
  EXPECT_EQ(midi_read(busy, {}).source, "track 2, channel 2");
  // Drums are left alone however busy they are; one line is all there is to tell.
  std::vector<std::pair<uint32_t, Bytes>> drums;
  for (int hit = 0; hit < 40; ++hit) {
    drums.push_back({0, on(9, 36)});
    drums.push_back({20, off(9, 36)});
  }
  const ReadNotes with_drums = midi_read(smf(1, 100, {events(drums), events(melody)}), {});
  EXPECT_EQ(with_drums.source, "track 2, channel 2");
  EXPECT_EQ(with_drums.others, "track 1, channel 10 (40 notes, drums)");
  EXPECT_EQ(midi_read(smf(0, 100, {events(melody)}), {}).others, "");
}

TEST(MidiRead, AFileWithoutNotesIsItsFirstTracksTimeAsRests) {
  const Bytes silence = smf(0, 100, {events({{0, TEMPO_500000}, {100, {0xFF, 0x7F, 0x05, 0x7D, 'r', 'e', 's', 't'}}}, 50)});
  const ReadNotes result = midi_read(silence, {});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.source, "track 1");
  EXPECT_EQ(result.notes, (Notes{{REST_PITCH, 50}, {REST_PITCH, 25}}));
  EXPECT_EQ(midi_read(midi_write({}, {}).bytes, {}).notes, Notes{});
  MidiReadOptions channel;
  channel.channel = 1;
  EXPECT_EQ(midi_read(silence, channel).error, "no notes on channel 1");
}

TEST(MidiRead, KeepsAsManyNotesAsAskedAndSplitsNotesLongerThanASongHolds) {
  const Bytes file = smf(0, 1, {events({{0, {0xFF, 0x51, 0x03, 0x00, 0x27, 0x10}}, {0, on(0, 69)},
                                         {70000, off(0, 69)}, {0, on(0, 71)}, {1, off(0, 71)}})});
  EXPECT_EQ(read(file), (Notes{{440, 65535}, {440, 4465}, {494, 1}}));
  MidiReadOptions two;
  two.max_notes = 2;
  const ReadNotes cut = midi_read(file, two);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.notes.size(), 2u);
}

// A file of many small events: a melody of three notes under a storm of
// controller changes on its channel (three bytes each with running status),
// and a tempo track of as many tempo changes. The reader keeps three notes,
// and needs memory for those, not for a million events.
TEST(MidiRead, MemoryIsForTheNotesKeptNotForEveryEventOfTheFile) {
  constexpr size_t EVENTS = 1'000'000;
  Bytes melody = {0x00, 0x90, 69, 100, 0x00, 0xB0, 7, 100};
  for (size_t i = 1; i < EVENTS; ++i) melody.insert(melody.end(), {0x00, 7, static_cast<uint8_t>(i % 128)});
  melody.insert(melody.end(), {0x64, 0x90, 69, 0, 0x00, 71, 100, 0x64, 71, 0, 0x00, 72, 100, 0x64, 72, 0, 0x00, 0xFF, 0x2F, 0x00});
  Bytes tempos;
  for (size_t i = 0; i < EVENTS / 4; ++i) {
    tempos.push_back(0x00);
    tempos.insert(tempos.end(), TEMPO_500000.begin(), TEMPO_500000.end());
  }
  tempos.insert(tempos.end(), {0x00, 0xFF, 0x2F, 0x00});
  const Bytes file = smf(1, 100, {tempos, melody});

  ReadNotes result;
  size_t peak = 0;
  {
    AllocationPeak measure;
    result = midi_read(file, {});
    peak = measure.bytes();
  }
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.source, "track 2, channel 1");
  EXPECT_EQ(result.notes, (Notes{{440, 50}, {494, 50}, {523, 50}}));
  EXPECT_LT(peak, 64u * 1024) << "bytes held at most while reading " << file.size() << " bytes";
}

TEST(MidiRead, FilesItCannotReadSayWhy) {
  const Bytes good = smf(0, 100, {events({{0, on(0, 69)}, {100, off(0, 69)}})});
  struct Case {
    const char* name;
    Bytes file;
    MidiReadOptions options;
    std::string error;
  };
  Bytes cut_short = good;
  cut_short.resize(cut_short.size() - 6);
  Bytes no_status = smf(0, 100, {{0x00, 0x45, 0x64}});
  const Case cases[] = {
      {"empty", {}, {}, "not a MIDI file (no MThd header)"},
      {"a song file", {0x06, 0x01, 0x3C, 0x00}, {}, "not a MIDI file (no MThd header)"},
      {"format 2", smf(2, 100, {events({})}), {}, "format 2 (only formats 0 and 1 are read)"},
      {"cut short", cut_short, {}, "cut short in a track"},
      {"data before any status", no_status, {}, "data without a status in track 1"},
      {"a time with no event after it", smf(0, 100, {{0x00, 0x90, 69, 100, 0x10}}), {}, "cut short in track 1"},
      {"no such track", good, {3, 0, 0, 100}, "no track 3 (the file has 1)"},
      {"no notes on the channel asked for", good, {0, 2, 0, 100}, "no notes on channel 2"},
      {"no ticks in a quarter", smf(0, 0, {events({})}), {}, "no ticks in a quarter note"},
  };
  for (const Case& c : cases) {
    const ReadNotes result = midi_read(c.file, c.options);
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_TRUE(result.notes.empty()) << c.name;
  }
}

}  // namespace
