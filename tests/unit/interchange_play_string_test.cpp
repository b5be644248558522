// SPDX-License-Identifier: MIT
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

TEST(PlayNoteFrequency, IsThePitchTheEditorGivesTheNoteAsThePCSoundedIt) {
  struct Case {
    int note;  // octave x 12 + semitone: 0 is C of octave 0, 33 (O2 A) the A of 440 Hz
    uint16_t hz;
  };
  const Case cases[] = {
      {33, 440}, {24, 262},  {36, 524},  {19, 196}, {41, 700}, {50, 1176},  // treble table: A, C, its lowest G, F, D
      {18, 185}, {0, 65},    {11, 123},                                     // bass table, as the bass clef sounds it
      {51, 1248}, {71, 3952}, {83, 7904},                                   // above: an octave higher, doubled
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
      {"ML T120 L4 O2 C", {{262, 50}}},               // a quarter at 120 is half a second
      {"ml t120 o2 c d e f g a b > c", {{262, 50}, {294, 50}, {330, 50}, {349, 50}, {392, 50}, {440, 50}, {494, 50}, {524, 50}}},
      {"ML O2 C# C+ D- E# F- B+ C-", {{277, 50}, {277, 50}, {277, 50}, {349, 50}, {330, 50}, {524, 50}, {247, 50}}},
      {"ML O2 C2 C8 C16 C32 C64 C1", {{262, 100}, {262, 25}, {262, 13}, {262, 6}, {262, 3}, {262, 200}}},
      {"ML L8 C C4 C. C.. L16 C", {{1048, 25}, {1048, 50}, {1048, 38}, {1048, 56}, {1048, 12}}},  // O4 by default
      {"ML T60 O2 A P4 A P2. N0 N34 N1 N84", {{440, 100}, {REST_PITCH, 100}, {440, 100}, {REST_PITCH, 300}, {REST_PITCH, 100},
                                            {440, 100}, {65, 100}, {7904, 100}}},
      {"MN O2 A MS A ML A", {{440, 44}, {REST_PITCH, 6}, {440, 38}, {REST_PITCH, 12}, {440, 50}}},  // 7/8 and 3/4 sounding
      {"MF MB ML O0 < C O6 > B", {{65, 50}, {7904, 50}}},          // < and > stop at the ends
      {"ML T255 O2 A64 A64 A64", {{440, 1}, {440, 2}, {440, 1}}},  // 1.47 ticks each, the total rounded
      {"10 PLAY \"ML T120 O2\" : PLAY \"A\"\n", {{440, 50}}},      // a BASIC program's strings
      {"10 A$=\"ML O2 A\"\n20 PLAY A$", {{440, 50}}},              // also one kept in a variable
      {"\"ML O2 A\"", {{440, 50}}},                               // a string in its quotes
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.notes) << c.text;
  EXPECT_EQ(read("ML O2 A", -12), (Notes{{220, 50}}));
  EXPECT_EQ(read("ML O2 A B", 3), (Notes{{524, 50}, {588, 50}}));
  EXPECT_EQ(read("ML O0 C", -12), (Notes{{32, 50}}));  // below the tables: an octave lower, truncated
}

// As BASIC plays a string: MN until an M command says otherwise, each note
// sounding 7/8 of its length; O2 A at 440 Hz, so that BASIC's "middle C"
// (O3 C) sounds at 523 Hz, as the PC sounded it.
TEST(PlayStringRead, AsThePCPlayedIt) {
  struct Case {
    const char* text;
    Notes notes;
  };
  const Case cases[] = {
      {"T120 O2 A", {{440, 44}, {REST_PITCH, 6}}},
      {"T120 O3 C L8 D", {{524, 44}, {REST_PITCH, 6}, {588, 22}, {REST_PITCH, 3}}},
      {"T120 N34 P4 N34", {{440, 44}, {REST_PITCH, 6}, {REST_PITCH, 50}, {440, 44}, {REST_PITCH, 6}}},
      {"T120 O2 A ML A MN A", {{440, 44}, {REST_PITCH, 6}, {440, 50}, {440, 44}, {REST_PITCH, 6}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.notes) << c.text;
}

// What BASIC takes besides the commands themselves: a length of 0 for the
// current one, a pause of 0 for nothing, blanks inside a number; and sharps
// and flats BASIC refuses (B#, E#, C-, F-), which cross into the next octave.
TEST(PlayStringRead, WhatRealProgramsWrite) {
  struct Case {
    const char* text;
    const char* same_as;
  };
  const Case cases[] = {
      {"ML O3 L8 C0 D0. E", "ML O3 L8 C D. E"},
      {"ML O3 C P0 D P0. E", "ML O3 C D E"},
      {"ML O3 D 1 6 E", "ML O3 D16 E"},
      {"ML T 1 2 0 O 3 L 1 6 A 3 2", "ML T120 O3 L16 A32"},
      {"ML O3 C4 8", "ML O3 C48"},
      {"ML N 4 6", "ML N46"},
      {"ML O3 B# E# C- F-", "ML O4 C O3 F O2 B O3 E"},
      {"ML O3 B+ C-. C#", "ML O4 C O2 B. O3 C#"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), read(c.same_as)) << c.text;
  // Only blanks join digits: a semicolon or a line's end ends the number.
  EXPECT_EQ(play_string_read("ML O3 C 4;8 D", {}).error, "unexpected '8' at line 1, column 11");
  EXPECT_EQ(play_string_read("ML O3 C4\n8", {}).error, "unexpected '8' at line 2, column 1");
}

TEST(PlayStringRead, StringsItCannotPlaySayWhereAndWhy) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"T20 C", "T 20 is outside 32-255 at line 1, column 2"},
      {"O3 C65", "length 65 is outside 0-64 at line 1, column 4"},
      {"P65", "P 65 is outside 0-64 at line 1, column 2"},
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
  EXPECT_EQ(written.text, "T100L4MLO2EF8P4G.>A16O1G33\n");
  EXPECT_EQ(written.unwritable, 0u);
  EXPECT_EQ(written.untimed, 0u);
  EXPECT_EQ(read(written.text), song);
}

TEST(PlayStringWrite, PitchesOutsideTheSevenOctavesArePausesAndSilencesArePauses) {
  const Notes song = {{60, 10}, {8200, 10}, {20, 10}, {REST_PITCH, 10}, {440, 0}, {7904, 10}, {64, 10}};
  const PlayWritten written = play_string_write(song);
  EXPECT_EQ(written.unwritable, 2u);  // 60 Hz and 8200 Hz sound, but no note of the string reaches them
  EXPECT_EQ(written.silent, 1u);      // the note of no ticks
  EXPECT_EQ(read(written.text),
            (Notes{{REST_PITCH, 10}, {REST_PITCH, 10}, {REST_PITCH, 10}, {REST_PITCH, 10}, {7904, 10}, {65, 10}}));
}

// A real tune runs to many hundreds of characters, and a BASIC string holds
// 255: the export is lines of at most 200, broken between commands, each a
// whole string with the tempo, length, articulation and octave it needs, and
// the lines read back as one song, as a file or as a BASIC program's PLAY
// statements.
TEST(PlayStringWrite, LongSongsAreLinesOfAtMost200CharactersEachAWholeString) {
  std::vector<uint16_t> pitches;
  for (int n = 0; n < 84; ++n) pitches.push_back(play_note_frequency(n));
  std::mt19937 random(23);
  Notes song(700);
  for (Note& note : song) {
    note.freq_hz = random() % 7 == 0 ? REST_PITCH : pitches[random() % pitches.size()];
    note.ticks = static_cast<uint16_t>(random() % 4 == 0 ? 1 + random() % 300 : 25 << (random() % 3));
  }
  const PlayWritten written = play_string_write(song);
  ASSERT_EQ(written.untimed, 0u);
  expect_within_a_tick(read(written.text), song, "the whole text");
  std::vector<std::string> lines;
  for (size_t at = 0; at < written.text.size();) {
    const size_t end = written.text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(written.text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_GT(lines.size(), 10u);
  Notes one_by_one;
  std::string program;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_LE(line.size(), 200u) << i;
    EXPECT_GT(line.size(), 150u * (i + 1 < lines.size())) << i;  // full but for the last
    EXPECT_EQ(line.find("T"), 0u) << line;
    EXPECT_NE(line.find("ML"), std::string::npos) << line;
    const Notes alone = read(line);  // each line plays alone as it does in the song
    one_by_one.insert(one_by_one.end(), alone.begin(), alone.end());
    program += std::to_string(10 * (i + 1)) + " PLAY \"" + line + "\"\n";
  }
  // Alone, each line starts its time at nothing: the notes are the song's,
  // each length within the rounding of its line's start.
  ASSERT_EQ(one_by_one.size(), song.size());
  for (size_t i = 0; i < song.size(); ++i) {
    EXPECT_EQ(one_by_one[i].freq_hz, song[i].freq_hz) << i;
    EXPECT_LE(std::abs(one_by_one[i].ticks - song[i].ticks), 2) << i;
  }
  EXPECT_EQ(read(program), read(written.text));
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
