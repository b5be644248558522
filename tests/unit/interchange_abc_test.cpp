// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "interchange/abc.hpp"
#include "interchange/play_string.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"

namespace {

constexpr uint16_t R = REST_PITCH;

Notes read(const std::string& text, AbcReadOptions options = {}) {
  const ReadNotes result = abc_read(text, options);
  EXPECT_EQ(result.error, "") << text;
  return result.notes;
}

// A tune of one header and the body given: a quarter lasts 50 ticks, an eighth 25.
std::string tune(const std::string& body, const std::string& key = "C", const std::string& unit = "1/8") {
  return "X:1\nT:Test\nM:4/4\nL:" + unit + "\nQ:1/4=120\nK:" + key + "\n" + body + "\n";
}

TEST(AbcRead, PitchesAreEqualTemperedWithTheAOfTheMiddleOctaveAt440) {
  EXPECT_EQ(read(tune("C D E F G A B c", "C", "1/4")),
            (Notes{{262, 50}, {294, 50}, {330, 50}, {349, 50}, {392, 50}, {440, 50}, {494, 50}, {523, 50}}));
  // Octave marks: , lowers, ' raises; lower case is the octave above.
  EXPECT_EQ(read(tune("A, A a a' C,, c''", "C", "1/4")),
            (Notes{{220, 50}, {440, 50}, {880, 50}, {1760, 50}, {65, 50}, {2093, 50}}));
  // A quarter-tone sharp (^/) and a quarter of a semitone over the sharp (^^/4).
  EXPECT_EQ(read(tune("^/A ^^/2A =A", "C", "1/4")), (Notes{{453, 50}, {480, 50}, {440, 50}}));
  AbcReadOptions down;
  down.transpose = -12;
  EXPECT_EQ(read(tune("A", "C", "1/4"), down), (Notes{{220, 50}}));
}

TEST(AbcRead, LengthsBrokenRhythmAndTupletsOnOneRunningTotal) {
  struct Case {
    const char* body;
    Notes notes;
  };
  const Case cases[] = {
      // An eighth is 25 ticks: 2, /2, 3/2, /, // of it; ends at 50, 62.5, 100, 112.5, 118.75.
      {"A2 A/2 A3/2 A/ A//", {{440, 50}, {440, 13}, {440, 37}, {440, 13}, {440, 6}}},
      {"A>B A<B A>>B", {{440, 38}, {494, 12}, {440, 13}, {494, 37}, {440, 44}, {494, 6}}},
      {"(3ABc d", {{440, 17}, {494, 16}, {523, 17}, {587, 25}}},        // three in the time of two
      {"(3:2:2 AB c", {{440, 17}, {494, 16}, {523, 25}}},               // (p:q:r: only r notes
      {"(5ABcde", {{440, 10}, {494, 10}, {523, 10}, {587, 10}, {659, 10}}},  // 4/4: five in the time of two
      {"A2-A2 A-|A", {{440, 100}, {440, 50}}},                          // ties join, over the bar line too
      {"A-B", {{440, 25}, {494, 25}}},                                  // a tie to another pitch is no tie
      {"z2 x2|z2 A", {{R, 50}, {R, 100}, {440, 25}}},                   // a rest that runs over the bar is one
      {"[CEG]2 [EGc] [c2e]", {{392, 50}, {523, 25}, {659, 50}}},        // a chord: its highest, its first length
      {"Z2 | A", {{R, 400}, {440, 25}}},                                // whole measures of rest
  };
  for (const Case& c : cases) EXPECT_EQ(read(tune(c.body)), c.notes) << c.body;
  // 6/8: a tuplet of 5 goes in the time of 3.
  EXPECT_EQ(read("X:1\nM:6/8\nL:1/8\nQ:1/4=120\nK:C\n(5AAAAA|\n"), (Notes{{440, 15}, {440, 15}, {440, 15}, {440, 15}, {440, 15}}));
}

TEST(AbcRead, AccidentalsLastToTheBarLineOnTheirOwnOctaveOverTheKey) {
  struct Case {
    const char* key;
    const char* body;
    std::vector<uint16_t> pitches;
  };
  const Case cases[] = {
      {"C", "^F F f | F", {370, 370, 698, 349}},   // the sharp holds for F to the bar line, not for f
      {"C", "_B B =B B | __B ^^F", {466, 466, 494, 494, 440, 392}},
      {"G", "F f =F F | F", {370, 740, 349, 349, 370}},
      {"Dm", "B b E", {466, 932, 330}},
      {"Dmix", "F c", {370, 523}},
      {"Ador", "F c G", {370, 523, 392}},
      {"Bb", "B E A", {466, 311, 440}},
      {"F#", "E B", {349, 494}},  // F# major: E sharp sounds as F
      {"C ^f _b", "F B", {370, 466}},
      {"D exp ^f", "F C", {370, 262}},
      {"C^f^c", "F C", {370, 277}},  // accidentals written onto the tonic
      {"HP", "F C G", {370, 277, 392}},
      {"none", "F", {349}},
      {"G clef=bass octave=-1", "G", {196}},
      {"C", "^F2-|F2", {370}},    // a tied note keeps its sharp over the bar line
  };
  for (const Case& c : cases) {
    const Notes notes = read(tune(c.body, c.key));
    std::vector<uint16_t> pitches;
    for (const Note& n : notes) pitches.push_back(n.freq_hz);
    EXPECT_EQ(pitches, c.pitches) << "K:" << c.key << " " << c.body;
  }
}

TEST(AbcRead, RepeatsAndVariantEndingsArePlayedInOrder) {
  struct Case {
    const char* body;
    const char* letters;  // the notes played, as letters
  };
  const Case cases[] = {
      {"|: C D :| E", "CDCDE"},
      {"C |: D :| E", "CDDE"},
      {"C D :| E", "CDCDE"},                     // no start: from the top
      {"|: C |1 D :|2 E |]", "CDCE"},
      {"|: C [1 D :| [2 E |]", "CDCE"},
      {"|: C |1 D :|2 E :|3 F |]", "CDCECF"},     // three passes
      {"|: C |1,3 D :|2 E :|4 F |]", "CDCECDCF"},  // the first ending again on the third pass
      {"|: C :: D :| E", "CCDDE"},                // :: ends one repeat and starts the next
      {"|: C :| D :| E", "CCDDE"},                // a second :| goes back to the first
      {"|: C |1 D :|2 E :|", "CDCE"},             // a second ending closed by :| is not played again
      {"|: C | :D E :|", "CDECDE"},               // a colon astray after a bar line is passed over
      {"|: C |1 D :| E |2 F |]", "CDCEF"},        // the next ending, past a plain bar line, is found
      {"|: C |1 D :| E || F |2 F |]", "CDEF"},     // not past a closing one
      {"|: C |1 D :| E ||2 F |]", "CDCEF"},       // but on that closing bar line itself
      {"[1C:|[1D:|[1E:|", "CDE"},                 // endings of one pass alone, each played once
  };
  for (const Case& c : cases) {
    const Notes notes = read(tune(c.body));
    std::string letters;
    for (const Note& n : notes) {
      const std::string names[] = {"C", "D", "E", "F"};
      const uint16_t hz[] = {262, 294, 330, 349};
      for (int k = 0; k < 4; ++k) {
        if (n.freq_hz == hz[k]) letters += names[k];
      }
    }
    EXPECT_EQ(letters, c.letters) << c.body;
  }
  // Parts: the header's order plays the labelled parts.
  EXPECT_EQ(read("X:1\nL:1/4\nP:A2B\nK:C\nP:A\nC\nP:B\nD\n"), (Notes{{262, 50}, {262, 50}, {294, 50}}));
  EXPECT_EQ(read("X:1\nL:1/4\nP:(AB)2\nK:C\nP:A\nC\nP:B\nD\n"), (Notes{{262, 50}, {294, 50}, {262, 50}, {294, 50}}));
}

TEST(AbcRead, WhatTheTuneSaysOutsideItsNotesIsPassedOver) {
  const std::string text =
      "%abc-2.1\n"
      "X:1\nT:Decorated\nC:Trad\nR:reel\nM:C\nL:1/4\n%%MIDI program 1\nK:G % in G\n"
      "{g}A !trill!B \"Am\"c ~d .e Te (fg) y | [K:C] F [L:1/8] A2 [Q:1/4=60] A2 \\\n"
      "w: words to sing\n"
      "[M:3/4] A4 & c4 | A4 |]\n";
  EXPECT_EQ(read(text), (Notes{{440, 50},
                               {494, 50},
                               {523, 50},
                               {587, 50},
                               {659, 50},
                               {659, 50},
                               {740, 50},
                               {784, 50},
                               {349, 50},
                               {440, 50},
                               {440, 100},
                               {440, 200},
                               {440, 200}}));
}

TEST(AbcRead, ItsTuneAndVoiceAreChosenAndNamed) {
  const std::string file =
      "Free text before the tunes.\n\n"
      "X:1\nT:First\nK:C\nC\n\n"
      "X:7\nT:Second\nL:1/4\nV:1\nV:low\nK:C\nV:1\nc d\nV:low\nC, D,\n[V:1] e\n";
  const ReadNotes first = abc_read(file, {});
  EXPECT_EQ(first.notes, (Notes{{262, 25}}));
  EXPECT_EQ(first.source, "tune X:1 \"First\" (1 of 2 in the file; --tune chooses)");
  AbcReadOptions second;
  second.tune = "7";
  const ReadNotes melody = abc_read(file, second);
  EXPECT_EQ(melody.notes, (Notes{{523, 50}, {587, 50}, {659, 50}}));
  EXPECT_EQ(melody.source, "tune X:7 \"Second\", voice 1 (others: low; --voice chooses)");
  second.voice = "low";
  EXPECT_EQ(read(file, second), (Notes{{131, 50}, {147, 50}}));
}

TEST(AbcRead, WhatItCannotPlayIsRefusedWithItsLineAndColumn) {
  struct Case {
    std::string text;
    AbcReadOptions options;
    std::string error;
  };
  const Case cases[] = {
      {tune("A B # c"), {}, "line 7, column 5: unexpected '#'"},
      {tune("A [CE"), {}, "line 7, column 3: a chord without its closing ]"},
      {tune("A \"Am B"), {}, "line 7, column 3: a text in quotes without its closing quote"},
      {tune("A {g B"), {}, "line 7, column 3: grace notes without their closing }"},
      {tune("A 3"), {}, "line 7, column 3: a length without its note"},
      {tune("^ A"), {}, "line 7, column 2: an accidental without its note"},
      {tune("A0"), {}, "line 7, column 2: a length of no time"},
      {tune("A", "Q"), {}, "line 6, column 3: 'Q' is not a key (such as G, Em, Dmix or Bb)"},
      {"X:1\nM:7\nK:C\nA\n", {}, "line 2, column 3: a meter such as 6/8, C or none is expected, not '7'"},
      {"X:1\nL:0\nK:C\nA\n", {}, "line 2, column 3: a note length such as 1/8 is expected, not '0'"},
      {"X:1\nQ:fast\nK:C\nA\n", {}, "line 2, column 3: a tempo such as 1/4=120 is expected, not 'fast'"},
      {"X:1\nP:AC\nK:C\nP:A\nA\n", {}, "P: plays part C, which the tune does not have"},
      {tune("> A"), {}, "line 7, column 1: a broken rhythm > needs a note on either side"},
      {tune("A"), {"3", "", 0, 4095}, "no tune X:3 in the file (it holds X:1)"},
      {tune("A"), {"", "2", 0, 4095}, "no voice 2 in the tune"},
      {"", {}, "no tune (an ABC tune starts with an X: line)"},
  };
  for (const Case& c : cases) {
    const ReadNotes result = abc_read(c.text, c.options);
    EXPECT_EQ(result.error, c.error) << c.text;
    EXPECT_TRUE(result.notes.empty());
  }
  AbcReadOptions two;
  two.max_notes = 2;
  const ReadNotes cut = abc_read(tune("A B c d"), two);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.notes.size(), 2u);
}

// Times rounded as a running total: 700 triplet eighths at 140 quarters a
// minute last 14 2/7 ticks each and end at 10000 ticks, not at 700 x 14.
TEST(AbcRead, ALongTuneDoesNotDrift) {
  std::string body;
  for (int i = 0; i < 700 / 3; ++i) body += "(3ABc ";
  body += "(3ABc";
  const Notes notes = read("X:1\nL:1/8\nQ:1/4=140\nK:C\n" + body + "\n", AbcReadOptions{"", "", 0, 4095});
  ASSERT_EQ(notes.size(), 702u);
  EXPECT_EQ(notes_total_ticks(notes), 10029u);  // 702 notes of 100/7 ticks: 10028.57
  for (const Note& n : notes) EXPECT_TRUE(n.ticks == 14 || n.ticks == 15) << n.ticks;
}

// octave= and transpose= set where the voice sounds: said again, on a K:
// line or a V: line, they move it no further; a voice's own V: line stands
// over the header's K:.
TEST(AbcRead, OctaveAndTransposeAreSetNotAdded) {
  struct Case {
    const char* text;
    uint16_t pitch;  // of the A read
  };
  const Case cases[] = {
      {"X:1\nK:C octave=1\nA\n", 880},
      {"X:1\nK:C octave=1\nK:C octave=1\nK:C octave=1\nA\n", 880},
      {"X:1\nK:C\n[K:C octave=1] [K:C octave=1] A\n", 880},
      {"X:1\nK:C transpose=2\nK:C transpose=2\nA\n", 494},
      {"X:1\nK:C octave=1\nK:C transpose=2\nA\n", 988},  // one sets the octave, the other the semitones
      {"X:1\nK:C octave=1\nK:D\nA\n", 880},              // a K: without octave= keeps it
      {"X:1\nK:C\nV:1 octave=-1\nV:1 octave=-1\nA\n", 220},
      {"X:1\nV:1 octave=-1\nK:C octave=1\nA\n", 220},
  };
  for (const Case& c : cases) {
    const Notes notes = read(c.text);
    ASSERT_EQ(notes.size(), 1u) << c.text;
    EXPECT_EQ(notes[0].freq_hz, c.pitch) << c.text;
  }
}

// However a tune's repeats and parts multiply it, playing stops after
// 65536 notes, rests and bar lines (sixteen times what a song holds), and
// the source says where it was cut.
TEST(AbcRead, PlayingStopsAtABoundAndSaysSo) {
  const std::string cut_note = ", cut where its repeats and parts had played 65536 notes, rests and bar lines";
  std::string bars;
  for (int i = 0; i < 10; ++i) bars += "z|";
  struct Case {
    std::string text;
    uint64_t ticks;  // of the rests played, 25 for each eighth
  };
  std::string long_part, longer_part;
  for (int i = 0; i < 19999; ++i) long_part += "z|";
  for (int i = 0; i < 35000; ++i) longer_part += "z|";
  // Each rest comes with its bar line, so the bound is reached at 32768 rests.
  const Case cases[] = {
      // 10000 plays of a part of 10 rests and 10 bar lines.
      {"X:1\nL:1/8\nQ:1/4=120\nP:(A100)100\nK:C\nP:A\n" + bars + "\n", 32768u * 25},
      // A repeat of 20000 rests and bar lines: once, then part of the way again.
      {"X:1\nL:1/8\nQ:1/4=120\nK:C\n|:" + long_part + "z:|\n", 32768u * 25},
      // 35000 rests and bar lines written: past what a part keeps.
      {"X:1\nL:1/8\nQ:1/4=120\nK:C\n" + longer_part + "\n", 32768u * 25},
  };
  for (const Case& c : cases) {
    const ReadNotes result = abc_read(c.text, {});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(notes_total_ticks(result.notes), c.ticks);
    EXPECT_EQ(result.source, "tune X:1" + cut_note);
    EXPECT_FALSE(result.cut);
  }
  // Within the bound nothing is said.
  EXPECT_EQ(abc_read("X:1\nP:A4\nK:C\nP:A\n|:" + bars + "z:|\n", {}).source, "tune X:1");
}

TEST(AbcRead, CountsATuneCouldMultiplyAreRefusedPastTheirBound) {
  std::string voices = "X:1\n";
  for (int v = 0; v < 257; ++v) voices += "V:" + std::to_string(v) + "\n";
  voices += "K:C\nA\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {voices, "line 258, column 1: more than 256 voices in one tune"},
      {"X:1\nP:" + std::string(101, '(') + "A" + std::string(101, ')') + "\nK:C\nA\n",
       "line 2, column 103: groups of parts in ( ) nested more than 100 deep"},
  };
  for (const auto& c : cases) EXPECT_EQ(abc_read(c.text, {}).error, c.error);
  // 100 groups within each other are read.
  EXPECT_EQ(abc_read("X:1\nP:" + std::string(100, '(') + "A" + std::string(100, ')') + "\nK:C\nP:A\nA\n", {}).error, "");
}

TEST(AbcWrite, SpellsBarsAndTiesTheSong) {
  // A quarter of 60 ticks: 100 quarters a minute; the fifth note runs over the bar line.
  const Notes song = {{262, 60}, {294, 30}, {330, 30}, {370, 60}, {392, 120}, {370, 60}, {349, 120}, {370, 90}, {R, 30}};
  NotationOptions options;
  options.title = "Scale";
  const AbcWritten written = abc_write(song, options);
  // F and F# both sound: no key holds them, so C, with the sharp and the
  // natural written where the bar needs them.
  EXPECT_EQ(written.text,
            "X:1\nT:Scale\nM:4/4\nL:1/4\nQ:1/4=100\nK:C\n"
            "C D/2 E/2 ^F G- | G ^F =F2 | ^F3/2 z/2 |]\n");
  EXPECT_EQ(written.counts.untimed, 0u);
  EXPECT_EQ(read(written.text), song);
}

// A tune at a tempo whose eighths last no whole number of ticks (23 5/8 at
// 127 quarters a minute), with triplets and broken rhythm: the song read
// from it has notes of 12 to 48 ticks, which come back as the tune's own
// tempo and values, and read again tick for tick.
TEST(AbcWrite, ATuneReadIsWrittenAtItsOwnTempoAndComesBackTickForTick) {
  const Notes song = read("X:1\nT:Hornpipe\nM:4/4\nL:1/8\nQ:1/4=127\nK:G\n(3GAB c2 G>A B<c | d2 (3ded c2 B2 |]\n");
  ASSERT_EQ(song.size(), 14u);
  NotationOptions options;
  options.title = "Hornpipe";
  const AbcWritten written = abc_write(song, options);
  EXPECT_EQ(written.text,
            "X:1\nT:Hornpipe\nM:4/4\nL:1/8\nQ:1/4=127\nK:C\n"
            "(3:2:3G A B c2 G3/2 A/2 B/2 c3/2 | d2 (3:2:3d e d c2 B2 |]\n");
  EXPECT_EQ(written.counts.untimed, 0u);
  EXPECT_EQ(read(written.text), song);
}

// Where no plain value ends a note on the song's tick, a triplet does: at
// the song's set-up of a quarter of 60 ticks, triplet eighths of 20, and a
// length of 25 ticks (5/48 of a whole note) written as a triplet of 5/32.
TEST(AbcWrite, TripletsWhereNoPlainValueEndsTheNoteOnItsTick) {
  struct Case {
    Notes song;
    const char* body;
  };
  const Case cases[] = {
      {{{440, 20}, {494, 20}, {523, 20}, {587, 60}, {440, 120}}, "(3:2:3A B c d2 A4 |]"},
      {{{440, 60}, {R, 20}, {494, 20}, {523, 20}, {440, 60}, {440, 60}}, "A (3:2:3z/2 B/2 c/2 A A |]"},
      {{{440, 60}, {494, 25}, {523, 35}, {440, 120}}, "A (3:2:2B5/8 c7/8 A2 |]"},
  };
  NotationOptions options;
  options.quarter_ticks = 60;
  for (const Case& c : cases) {
    const AbcWritten written = abc_write(c.song, options);
    EXPECT_NE(written.text.find("\nQ:1/4=100\nK:C\n" + std::string(c.body) + "\n"), std::string::npos) << written.text;
    EXPECT_EQ(written.counts.untimed, 0u);
    EXPECT_EQ(read(written.text), c.song) << written.text;
  }
}

TEST(AbcWrite, TheKeyHoldsEveryPitchClassUsedWithTheFewestAccidentals) {
  struct Case {
    std::vector<int> keys;  // MIDI keys of the song's notes
    const char* key_line;
  };
  const Case cases[] = {
      {{60, 62, 64, 67, 69}, "K:C"},       // C, G and F major all hold it: the fewest
      {{67, 69, 71, 72, 74, 66}, "K:G"},
      {{62, 64, 66, 67, 69, 71, 73}, "K:D"},
      {{65, 67, 69, 70, 72}, "K:F"},
      {{63, 65, 67, 68, 70}, "K:Eb"},
      {{61, 63, 66, 68, 70}, "K:B"},       // B, F#, C#... all hold it: the fewest
      {{60, 61, 62, 63}, "K:C"},           // no key holds all four
  };
  for (const Case& c : cases) {
    Notes song;
    for (int key : c.keys) song.push_back(Note{key_song_frequency(key), 60});
    const std::string text = abc_write(song, {}).text;
    EXPECT_NE(text.find(std::string("\n") + c.key_line + "\n"), std::string::npos) << text;
    // Spelled in that key, every pitch comes back.
    const Notes back = read(text);
    ASSERT_EQ(back.size(), song.size()) << text;
    for (size_t i = 0; i < song.size(); ++i) EXPECT_EQ(back[i].freq_hz, song[i].freq_hz) << text;
  }
}

TEST(AbcWrite, MeterTitleAndWhatItCannotHold) {
  const Notes song = {{440, 60}, {440, 0}, {14000, 60}, {440, 60}, {440, 60}};
  NotationOptions options;
  options.beats_per_measure = 3;
  options.beat_unit = 4;
  const AbcWritten three = abc_write(song, options);
  EXPECT_EQ(three.text, "X:1\nT:Untitled\nM:3/4\nL:1/4\nQ:1/4=100\nK:C\nA z A | A |]\n");
  EXPECT_EQ(three.counts.silent, 1u);
  EXPECT_EQ(three.counts.unwritable, 1u);
  options.free_meter = true;
  EXPECT_EQ(abc_write(song, options).text, "X:1\nT:Untitled\nM:none\nL:1/4\nQ:1/4=100\nK:C\nA z A A |]\n");
  // 6/8 counts its tempo in dotted quarters.
  options = {};
  options.beats_per_measure = 6;
  options.beat_unit = 8;
  EXPECT_NE(abc_write({{440, 20}, {440, 20}, {440, 20}}, options).text.find("\nQ:3/8=100\n"), std::string::npos);
  EXPECT_EQ(abc_write({}, {}).text, "X:1\nT:Untitled\nM:4/4\nL:1/8\nQ:1/4=100\nK:C\n |]\n");
}

// Songs as the editor makes them, at every tempo and beat: pitches of its
// tables and rests, values from whole notes to 32nds, dotted or not, each
// shortened to whole ticks as the editor divides. Written as ABC and read
// back, each note comes back as its nearest key, with its very length.
TEST(AbcRoundTrip, EditorSongsComeBackTickForTick) {
  std::vector<uint16_t> pitches;
  for (int n = 0; n < 84; ++n) pitches.push_back(play_note_frequency(n));
  std::mt19937 random(23);
  for (int round = 0; round < 120; ++round) {
    const int beats = 1 + static_cast<int>(random() % 20);
    const int whole = beats * tempo_table[random() % 10];
    Notes song(1 + random() % 80);
    for (Note& note : song) {
      const int value = whole >> (random() % 6);
      note.ticks = static_cast<uint16_t>(std::max(1, random() % 3 == 0 ? value + value / 2 : value));
      note.freq_hz = random() % 6 == 0 ? R : pitches[random() % pitches.size()];
    }
    NotationOptions options;
    options.quarter_ticks = round % 2 == 0 ? whole / 4 : 0;  // as the editor's W knows it, or found
    const AbcWritten written = abc_write(song, options);
    const ReadNotes back = abc_read(written.text, {});
    ASSERT_EQ(back.error, "") << written.text;
    EXPECT_EQ(written.counts.untimed, 0u) << written.text;
    // Two rests in a row that meet at a bar line come back as one.
    Notes expected;
    for (const Note& n : song) {
      if (!expected.empty() && n.freq_hz == R && expected.back().freq_hz == R) {
        expected.back().ticks = static_cast<uint16_t>(expected.back().ticks + n.ticks);
      } else {
        expected.push_back(n);
      }
    }
    Notes merged;
    for (const Note& n : back.notes) {
      if (!merged.empty() && n.freq_hz == R && merged.back().freq_hz == R) {
        merged.back().ticks = static_cast<uint16_t>(merged.back().ticks + n.ticks);
      } else {
        merged.push_back(n);
      }
    }
    ASSERT_EQ(merged.size(), expected.size()) << written.text;
    for (size_t i = 0; i < expected.size(); ++i) {
      const uint16_t nearest = expected[i].freq_hz == R ? R : key_song_frequency(nearest_key(expected[i].freq_hz).key);
      EXPECT_EQ(merged[i].freq_hz, nearest) << "note " << i << "\n" << written.text;
      EXPECT_EQ(merged[i].ticks, expected[i].ticks) << "note " << i << "\n" << written.text;
    }
  }
}

}  // namespace
