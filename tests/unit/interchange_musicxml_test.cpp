// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "interchange/musicxml.hpp"
#include "interchange/play_string.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"

namespace {

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(MusicXmlWrite, OnePartOneStaffWithTheSongsExactPitchesAndTempo) {
  // Middle C as the equal-tempered scale has it (262 Hz), the editor's C above
  // (524 Hz, 2.48 cents above the scale's 523.25: written as its C), a
  // rest, a quarter tone above A (453 Hz: nearer B flat, 49.59 cents below
  // it, written exactly).
  const Notes song = {{262, 60}, {524, 60}, {REST_PITCH, 60}, {453, 60}};
  NotationOptions options;
  options.title = "Tom & Jerry";
  const std::string xml = musicxml_write(song, options).text;
  EXPECT_NE(xml.find("<work-title>Tom &amp; Jerry</work-title>"), std::string::npos);
  EXPECT_NE(xml.find("<midi-program>81</midi-program>"), std::string::npos);
  EXPECT_NE(xml.find("<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"),
            std::string::npos);
  EXPECT_NE(xml.find("<per-minute>100</per-minute></metronome></direction-type><sound tempo=\"100\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<pitch><step>C</step><octave>5</octave></pitch>"), std::string::npos) << xml;  // within 25 cents
  EXPECT_NE(xml.find("<rest/><duration>1</duration>"), std::string::npos);
  EXPECT_NE(xml.find("<pitch><step>B</step><alter>-1.4959</alter><octave>4</octave></pitch>"), std::string::npos) << xml;
  EXPECT_EQ(count(xml, "<note>"), 4u);
  EXPECT_EQ(count(xml, "<measure "), 1u);
}

TEST(MusicXmlWrite, TheTempoIsExactWhereNoWholeNumberOfBeatsIsAndLongNotesAreTied) {
  // A quarter of 28 ticks (the editor's fastest tempo): 214.29 quarters a minute.
  const Notes song = {{110, 28}, {110, 28 * 5}, {98, 14}, {55, 28 * 2}};
  NotationOptions options;
  options.quarter_ticks = 28;  // as the editor's set-up says
  const std::string xml = musicxml_write(song, options).text;
  EXPECT_NE(xml.find("<sound tempo=\"214.285714\"/>"), std::string::npos) << xml;
  // Five quarters from the second beat: three in the first measure, two in the next, tied.
  EXPECT_NE(xml.find("<duration>6</duration><tie type=\"start\"/><voice>1</voice><type>half</type><dot/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<tie type=\"stop\"/><voice>1</voice><type>half</type><notations><tied type=\"stop\"/>"), std::string::npos) << xml;
  EXPECT_EQ(count(xml, "<measure "), 3u);  // 8.5 quarters
  // The song lies below the A under middle C: a bass clef.
  EXPECT_NE(xml.find("<clef><sign>F</sign><line>4</line></clef>"), std::string::npos);
}

// Triplet eighths of 20 ticks under a quarter of 60: each marked 3 in the
// time of 2, one bracket over the three, and divisions that count a third
// of an eighth.
TEST(MusicXmlWrite, TripletsAreMarkedAndCountedInTheirOwnDivisions) {
  NotationOptions options;
  options.quarter_ticks = 60;
  const std::string xml = musicxml_write({{440, 20}, {494, 20}, {523, 20}, {587, 60}, {440, 120}}, options).text;
  EXPECT_NE(xml.find("<divisions>3</divisions>"), std::string::npos) << xml;
  EXPECT_EQ(count(xml, "<duration>1</duration><voice>1</voice><type>eighth</type>"
                       "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>"),
            3u)
      << xml;
  EXPECT_EQ(count(xml, "<tuplet type=\"start\" bracket=\"yes\"/>"), 1u);
  EXPECT_EQ(count(xml, "<tuplet type=\"stop\"/>"), 1u);
  EXPECT_LT(xml.find("<tuplet type=\"start\""), xml.find("<step>B</step>"));
  EXPECT_GT(xml.find("<tuplet type=\"stop\"/>"), xml.find("<step>C</step>"));
  EXPECT_NE(xml.find("<duration>3</duration><voice>1</voice><type>quarter</type></note>"), std::string::npos) << xml;
}

// Songs as the editor makes them, their lengths shortened to whole ticks: a
// note that must end between the 128ths is written as plain values with
// what is left in triplets, so that every bracket runs from one 128th to
// another, as a notation program divides it; and every value is one type.
TEST(MusicXmlWrite, EveryTripletBracketSpansWhole128ths) {
  std::vector<uint16_t> pitches;
  for (int n = 0; n < 84; ++n) pitches.push_back(play_note_frequency(n));
  std::mt19937 random(7);
  size_t brackets = 0;
  for (int round = 0; round < 60; ++round) {
    const int whole = (1 + static_cast<int>(random() % 8)) * tempo_table[random() % 10];
    Notes song(1 + random() % 60);
    for (Note& note : song) {
      const int value = whole >> (random() % 6);
      note.ticks = static_cast<uint16_t>(std::max(1, random() % 3 == 0 ? value + value / 2 : value));
      note.freq_hz = random() % 6 == 0 ? REST_PITCH : pitches[random() % pitches.size()];
    }
    NotationOptions options;
    options.quarter_ticks = round % 2 == 0 ? whole / 4 : 0;
    const std::string xml = musicxml_write(song, options).text;
    const size_t at = xml.find("<divisions>");
    ASSERT_NE(at, std::string::npos);
    const long divisions = std::stol(xml.substr(at + 11));
    bool open = false;
    long in_bracket = 0;
    for (size_t note = xml.find("<note>"); note != std::string::npos; note = xml.find("<note>", note + 1)) {
      const std::string text = xml.substr(note, xml.find("</note>", note) - note);
      const long duration = std::stol(text.substr(text.find("<duration>") + 10));
      const bool triplet = text.find("<time-modification>") != std::string::npos;
      EXPECT_LE(count(text, "<type>"), 1u);
      if (text.find("<tuplet type=\"start\"") != std::string::npos) {
        ASSERT_FALSE(open) << text;
        open = true;
        in_bracket = 0;
        ++brackets;
      }
      EXPECT_EQ(triplet, open) << text;
      if (open) in_bracket += duration;
      if (text.find("<tuplet type=\"stop\"/>") != std::string::npos) {
        ASSERT_TRUE(open) << text;
        EXPECT_EQ(in_bracket * 32 % divisions, 0) << xml;  // a 128th lasts divisions / 32
        open = false;
      }
    }
    EXPECT_FALSE(open);
  }
  EXPECT_GT(brackets, 0u);
}

TEST(MusicXmlWrite, AccidentalsAreShownWhereTheBarNeedsThem) {
  // D major holds them all: F# and C# are in the key, no sign shown.
  Notes song;
  for (int key : {62, 64, 66, 67, 69, 71, 73, 74}) song.push_back(Note{key_song_frequency(key), 30});
  const std::string xml = musicxml_write(song, {}).text;
  EXPECT_NE(xml.find("<key><fifths>2</fifths></key>"), std::string::npos);
  EXPECT_EQ(count(xml, "<accidental>"), 0u);
  EXPECT_NE(xml.find("<step>F</step><alter>1</alter>"), std::string::npos);
  // No major key holds C, C# and D: C major, the sharp and the natural shown.
  const std::string both = musicxml_write({{277, 30}, {262, 30}, {277, 30}, {294, 30}}, {}).text;
  EXPECT_EQ(count(both, "<accidental>sharp</accidental>"), 2u);
  EXPECT_EQ(count(both, "<accidental>natural</accidental>"), 1u);
}

}  // namespace
