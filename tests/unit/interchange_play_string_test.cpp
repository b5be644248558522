#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "interchange/play_string.hpp"
#include "sound/sound.hpp"
#include "state/state.hpp"

namespace {

Notes read(const std::string& text, int transpose = 0) {
  PlayReadOptions options;
  options.transpose = transpose;
  const ReadNotes result = play_string_read(text, options);
  EXPECT_EQ(result.error, "") << text;
  return result.notes;
}

// Every length within one tick of the song's, and where each note ends (the
// running total) within one tick too.
void expect_within_a_tick(const Notes& back, const Notes& song, const std::string& text) {
  ASSERT_EQ(back.size(), song.size()) << text;
  int64_t song_end = 0, back_end = 0;
  for (size_t i = 0; i < song.size(); ++i) {
    EXPECT_EQ(back[i].freq_hz, song[i].freq_hz) << "note " << i;
    EXPECT_LE(std::abs(back[i].ticks - song[i].ticks), 1) << "note " << i << " of " << song[i].ticks << " ticks";
    song_end += song[i].ticks;
    back_end += back[i].ticks;
    EXPECT_LE(std::abs(back_end - song_end), 1) << "end of note " << i;
  }
}

TEST(PlayNoteFrequency, IsThePitchTheEditorGivesTheNote) {
  struct Case {
    int note;  // 0 is C of octave 0; octave 3 starts at middle C
    uint16_t hz;
  };
  const Case cases[] = {
      {36, 262},  {45, 440}, {31, 196},  {53, 700},  {62, 1176},  // treble table: middle C, A, its lowest G, F, D
      {30, 185},  {11, 62},  {12, 65},   {23, 123},              // bass table, as the bass clef sounds it
      {0, 32},    {10, 58},                                      // below the tables: an octave lower, truncated
      {63, 1248}, {83, 3952},                                    // above: an octave higher, doubled
  };
  for (const Case& c : cases) EXPECT_EQ(play_note_frequency(c.note), c.hz) << c.note;
  // The treble table itself comes back, note for note.
  for (uint16_t hz : treble_pitch_table) {
    bool found = false;
    for (int n = 0; n < 84; ++n) found = found || play_note_frequency(n) == hz;
    EXPECT_TRUE(found) << hz;
  }
}

TEST(PlayStringRead, CommandsOfTheMacroLanguage) {
  struct Case {
    const char* text;
    Notes notes;
  };
  const Case cases[] = {
      {"T120 L4 O3 C", {{262, 50}}},               // a quarter at 120 is half a second
      {"t120 o3 c d e f g a b > c", {{262, 50}, {294, 50}, {330, 50}, {349, 50}, {392, 50}, {440, 50}, {494, 50}, {524, 50}}},
      {"O3 C# C+ D- E# F- B+ C-", {{277, 50}, {277, 50}, {277, 50}, {349, 50}, {330, 50}, {524, 50}, {247, 50}}},
      {"O3 C2 C8 C16 C32 C64 C1", {{262, 100}, {262, 25}, {262, 13}, {262, 6}, {262, 3}, {262, 200}}},
      {"L8 C C4 C. C.. L16 C", {{524, 25}, {524, 50}, {524, 38}, {524, 56}, {524, 12}}},  // O4 by default
      {"T60 O3 A P4 A P2. N0 N46 N1 N84", {{440, 100}, {REST_PITCH, 100}, {440, 100}, {REST_PITCH, 300}, {REST_PITCH, 100},
                                         {440, 100}, {32, 100}, {3952, 100}}},
      {"MN O3 A MS A ML A", {{440, 44}, {REST_PITCH, 6}, {440, 38}, {REST_PITCH, 12}, {440, 50}}},  // 7/8 and 3/4 sounding
      {"MF MB O0 < C O6 > B", {{32, 50}, {3952, 50}}},          // < and > stop at the ends
      {"T255 O3 A64 A64 A64", {{440, 1}, {440, 2}, {440, 1}}},  // 1.47 ticks each, the total rounded
      {"10 PLAY \"T120 O3\" : PLAY \"A\"\n", {{440, 50}}},      // a BASIC program's strings
      {"10 A$=\"O3 A\"\n20 PLAY A$", {{440, 50}}},              // also one kept in a variable
      {"\"O3 A\"", {{440, 50}}},                               // a string in its quotes
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.notes) << c.text;
  EXPECT_EQ(read("O3 A", -12), (Notes{{220, 50}}));
  EXPECT_EQ(read("O3 A B", 3), (Notes{{524, 50}, {588, 50}}));
}

TEST(PlayStringRead, StringsItCannotPlaySayWhereAndWhy) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"T20 C", "T 20 is outside 32-255 at line 1, column 2"},
      {"O3 C65", "length 65 is outside 1-64 at line 1, column 4"},
      {"L0", "L 0 is outside 1-64 at line 1, column 2"},
      {"O7", "O 7 is outside 0-6 at line 1, column 2"},
      {"N85", "N 85 is outside 0-84 at line 1, column 2"},
      {"C P", "a number is missing after P at line 1, column 4"},
      {"C H", "unexpected 'H' at line 1, column 3"},
      {"XA$;", "variables and substrings (X, =) cannot be read at line 1, column 1"},
      {"T=A;", "a number is missing after T at line 1, column 2"},
      {"MX", "M must be followed by L, N, S, F or B at line 1, column 2"},
      {"O0 C-", "a note below octave 0 or above octave 6 at line 1, column 4"},
      {"c h", "unexpected 'h' at line 1, column 3"},  // as the text has it
      {"T 20", "T 20 is outside 32-255 at line 1, column 3"},
      // Where the file has it: lines and columns of the whole text, a column
      // for each character (UTF-8), in a BASIC program as in a plain string.
      {"T120\nO3 C\r\n  D H", "unexpected 'H' at line 3, column 5"},
      {"10 REM caf\xC3\xA9\n20 PLAY \"C H\"", "unexpected 'H' at line 2, column 12"},
      {"REM \xC3\xA9 \"C H\"", "unexpected 'H' at line 1, column 10"},
      {"10 PLAY \"T120\"\n20 PLAY \"O3 C\" : PLAY \"D L99\"", "L 99 is outside 1-64 at line 2, column 27"},
      // What cannot be shown is escaped: a NUL no longer ends the message,
      // and bytes that are no UTF-8 character are not sent to the terminal.
      {std::string("C \0 D", 5), "unexpected '\\x00' at line 1, column 3"},
      {"C \xFF D", "unexpected '\\xff' at line 1, column 3"},
      {"C \x1B[2J", "unexpected '\\x1b' at line 1, column 3"},
      {"C \xC2\x9B D", "unexpected '\\xc2\\x9b' at line 1, column 3"},
      {"C \xC3\xA9", "unexpected '\xC3\xA9' at line 1, column 3"},
      // A quote right after X names a variable: no BASIC string.
      {"X\"A$\";", "variables and substrings (X, =) cannot be read at line 1, column 1"},
      {"C x \"A$\";", "variables and substrings (X, =) cannot be read at line 1, column 3"},
      {"10 PLAY \"XA$;\"", "variables and substrings (X, =) cannot be read at line 1, column 10"},
  };
  for (const Case& c : cases) {
    const ReadNotes result = play_string_read(c.text, {});
    EXPECT_EQ(result.error, c.error) << c.text;
    EXPECT_EQ(result.error.find('\0'), std::string::npos) << c.text;
    EXPECT_TRUE(result.notes.empty()) << c.text;
  }
  PlayReadOptions two;
  two.max_notes = 2;
  const ReadNotes cut = play_string_read("C C C", two);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.notes.size(), 2u);
  // A note too long for any song is cut at what a song holds, not counted out.
  const ReadNotes endless = play_string_read("T32 C1" + std::string(200, '.'), two);
  EXPECT_EQ(endless.error, "longer than a song can be");
}

TEST(PlayStringWrite, LegatoWithTheSongsCommonestNoteAsTheDefaultLength) {
  const Notes song = {{330, 60}, {349, 30}, {REST_PITCH, 60}, {392, 90}, {880, 15}, {196, 7}};
  const PlayWritten written = play_string_write(song);
  EXPECT_EQ(written.text, "T100L4MLO3EF8P4G.>A16O2G33\n");
  EXPECT_EQ(written.unwritable, 0u);
  EXPECT_EQ(written.untimed, 0u);
  EXPECT_EQ(read(written.text), song);
}

TEST(PlayStringWrite, PitchesOutsideTheSevenOctavesArePausesAndSilencesArePauses) {
  const Notes song = {{30, 10}, {4100, 10}, {20, 10}, {REST_PITCH, 10}, {440, 0}, {3952, 10}};
  const PlayWritten written = play_string_write(song);
  EXPECT_EQ(written.unwritable, 2u);  // 30 Hz and 4100 Hz sound, but no note of the string reaches them
  EXPECT_EQ(read(written.text), (Notes{{REST_PITCH, 10}, {REST_PITCH, 10}, {REST_PITCH, 10}, {REST_PITCH, 10}, {3952, 10}}));
}

// Songs as the editor makes them: the pitches of its tables, the lengths of
// its note values at every tempo and beat, dotted or not, rests among them.
// Values of 1 tick are left out: the shortest note a string can time lasts
// 1.47 ticks (T255 L64), so a run of them cannot keep within a tick.
TEST(PlayStringRoundTrip, EditorSongsComeBackWithTheirPitchesAndEveryLengthWithinATick) {
  std::vector<uint16_t> pitches;
  for (int n = 0; n < 84; ++n) pitches.push_back(play_note_frequency(n));
  std::mt19937 random(14);
  for (int round = 0; round < 150; ++round) {
    const int whole = (1 + static_cast<int>(random() % 20)) * tempo_table[random() % 10];
    Notes song(1 + random() % 80);
    for (Note& note : song) {
      const int value = whole >> (random() % 6);
      note.ticks = static_cast<uint16_t>(random() % 3 == 0 ? value + value / 2 : value);
      if (note.ticks < 2) note.ticks = 2;
      note.freq_hz = random() % 6 == 0 ? REST_PITCH : pitches[random() % pitches.size()];
    }
    const PlayWritten written = play_string_write(song);
    EXPECT_EQ(written.untimed, 0u);
    expect_within_a_tick(read(written.text), song, written.text);
  }
}

TEST(PlayStringRoundTrip, AnyLengthUpTo33SecondsComesBackWithinATick) {
  Notes song;
  for (uint16_t ticks = 1; ticks <= 3300; ++ticks) song.push_back({ticks % 2 ? uint16_t{440} : REST_PITCH, ticks});
  PlayReadOptions options;
  options.max_notes = song.size();
  const PlayWritten written = play_string_write(song);
  EXPECT_EQ(written.untimed, 0u);
  expect_within_a_tick(play_string_read(written.text, options).notes, song, "lengths 1 to 3300");
}

TEST(PlayStringRoundTrip, NotesTooLongForALengthAreCountedAndTheOthersStayExact) {
  const Notes song = {{440, 60}, {494, 65535}, {524, 60}, {REST_PITCH, 64182}, {588, 30}};
  const PlayWritten written = play_string_write(song);
  EXPECT_EQ(written.untimed, 2u);
  const Notes back = read(written.text);
  ASSERT_EQ(back.size(), song.size());
  for (size_t i : {0u, 2u, 4u}) EXPECT_LE(std::abs(back[i].ticks - song[i].ticks), 1) << i;
  for (size_t i : {1u, 3u}) EXPECT_LE(std::abs(back[i].ticks - song[i].ticks), song[i].ticks / 100) << i;
}

}  // namespace
