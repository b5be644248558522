// SPDX-License-Identifier: MIT
// A song opened on the stave comes back as the screen looked when it was
// typed, cell for cell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/song_view.hpp"
#include "shell/shell.hpp"
#include "songfile/format.hpp"
#include "songfile/songfile.hpp"
#include "state/state.hpp"
#include "tests/scenario/editor_support.hpp"
#include "tests/support/opened_song.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using namespace editor_test;

// One entry as the user types it.
struct Typed {
  int row;             // where the mark is moved before the entry
  const char* value;   // the value key
  bool dotted = false;
  const char* accidental = "";  // "<F4>" sharp, "<F8>" flat
  bool rest = false;
};

// The keys that type the tune from a fresh editor (the mark on row 13).
std::string keys_of(const std::vector<Typed>& tune) {
  std::string keys;
  int row = 13;
  for (const Typed& t : tune) {
    keys += t.row < row ? repeat("<Up>", row - t.row) : repeat("<Down>", t.row - row);
    row = t.row;
    keys += t.value;
    keys += " ";
    if (t.dotted) keys += "<F2> ";
    keys += t.accidental;
    keys += " ";
    if (t.rest) keys += "<F10> ";
    keys += "+ ";
  }
  return keys;
}

// The stave rows the typed and the opened screen must share.
constexpr int FIRST_COMPARED_ROW = 3, LAST_COMPARED_ROW = 17;

// Only one session runs at a time: the program's state and screen are the
// process's own. A screen is kept as text to compare it with a later one.
void expect_same_stave(const Screen25& typed, const Session& opened) {
  for (int r = FIRST_COMPARED_ROW; r <= LAST_COMPARED_ROW; ++r) {
    EXPECT_EQ(opened.text_at(r, 0, 80), typed[static_cast<size_t>(r)]) << "row " << r;
  }
}

class SongOpen : public SongDirTest {};

// A tune with what entry can draw: values, dots, rests, sharps, a flat no
// sharp makes, notes above and below the lines, and bar lines of 3/4.
const std::vector<Typed> TUNE = {
    {13, "<F5>"},
    {12, "<F5>", false, "<F4>"},        // F sharp
    {11, "<F3>"},                       // a half: the measure is full
    {9, "<F7>"},
    {10, "<F7>", false, "<F4>"},        // A sharp
    {10, "<F5>", true},                 // dotted quarter
    {10, "<F5>", false, "", true},      // a rest
    {15, "<F9>"},
    {16, "<F9>"},
    {17, "<F7>", false, "<F8>"},        // the flat of the lowest row
    {17, "<S-F9>"},                     // a 32nd
    {6, "<F3>", true},
    {6, "<F1>", false, "", true},       // a whole rest, where the mark stands
    {3, "<F7>", true, "<F4>"},          // dotted and sharpened
};

TEST_F(SongOpen, ATypedTuneOpensAsItWasTypedCellForCell) {
  const std::string setup = setup_keys(3, 4, 5);
  Screen25 typed;
  {
    Session s(text_profile);
    s.keys("1 " + setup);
    s.keys(keys_of(TUNE));
    typed = screen_of(s);
    s.keys("q 3");
    s.type_line("tune");
  }
  const auto opened = open_at_start(text_profile, "tune.sng");
  opened->keys(setup);
  expect_same_stave(typed, *opened);
  EXPECT_EQ(song_count, static_cast<int16_t>(TUNE.size()));
  // The mark after the last note, on its row, and the editor takes keys:
  // one more note is entered after it.
  EXPECT_EQ(mark_row, 3);
  EXPECT_EQ(opened->char_at(mark_row, mark_col), MARK);
  opened->keys("<F5> +");
  EXPECT_EQ(song_count, static_cast<int16_t>(TUNE.size() + 1));
}

TEST_F(SongOpen, ALongTuneThatScrolledOpensAsItLookedInEveryBuild) {
  std::vector<Typed> tune;
  for (int i = 0; i < 5; ++i) tune.insert(tune.end(), TUNE.begin(), TUNE.end());
  for (const BuildProfile* profile : {&text_profile, &graphics_profile, &compact_profile}) {
    SCOPED_TRACE(profile->program_name);
    const std::string setup = setup_keys(4, 4, 5);
    Screen25 typed;
    {
      Editor e(*profile, {}, setup);
      e.keys(keys_of(tune));
      ASSERT_GT(note_area_scroll, 100);  // far along: the first entries have long gone
      typed = screen_of(e.s);
      std::vector<uint16_t> pitch(song_pitch, song_pitch + song_count), duration(song_duration, song_duration + song_count);
      SongDirTest::write_bytes("long.sng", encode_song(pitch, duration));
    }
    const std::string more = keys_of({{5, "<F5>"}, {5, "<F9>", true, "<F4>"}});
    Screen25 opened_then_typed;
    {
      const auto opened = open_in_editor(*profile, "long.sng");
      opened->keys(setup);
      expect_same_stave(typed, *opened);
      // Typing goes on from there as it would have on the typed stave.
      opened->keys(more);
      opened_then_typed = screen_of(*opened);
    }
    Editor e(*profile, {}, setup);
    e.keys(keys_of(tune) + more);
    expect_same_stave(opened_then_typed, e.s);
  }
}

// The stave rows with the mark taken off: its cell shows what it covers.
Screen25 stave_without_mark(const Session& s) {
  Screen25 rows = screen_of(s);
  set_cell(rows, mark_row, mark_col, under_mark);
  return rows;
}

void expect_same_rows(const Screen25& edited, const Screen25& typed) {
  for (int r = FIRST_COMPARED_ROW; r <= LAST_COMPARED_ROW; ++r) {
    EXPECT_EQ(edited[static_cast<size_t>(r)], typed[static_cast<size_t>(r)]) << "row " << r;
  }
}

// The tune typed in a fresh editor of the build, its song written as name;
// returns the screen without the mark.
Screen25 typed_and_written(const BuildProfile& profile, const std::vector<Typed>& tune, const std::string& setup,
                           const std::string& name) {
  Editor e(profile, {}, setup);
  e.keys(keys_of(tune));
  std::vector<uint16_t> pitch(song_pitch, song_pitch + song_count), duration(song_duration, song_duration + song_count);
  SongDirTest::write_bytes(name, encode_song(pitch, duration));
  return stave_without_mark(e.s);
}

// The keys that select entry t as `+` would enter it, the mark on its row.
std::string selection_of(const Typed& t) {
  std::string keys = "<PgDn> " + to_row(t.row) + t.value + " ";
  if (t.dotted) keys += "<F2> ";
  keys += t.accidental;
  keys += " ";
  if (t.rest) keys += "<F10> ";
  return keys;
}

TEST_F(SongOpen, AnEntryInsertedOrDeletedInTheMiddleLeavesTheStaveAsTypingTheResultWouldInEveryBuild) {
  // I and D draw the stave again from the song: with each build's own
  // glyphs (the graphics build's stems and flags in the row above the head),
  // cell for cell as the tune typed with the entry, or without it.
  const std::string setup = setup_keys(3, 4, 5);
  // A sharp, a dotted note, a rest, a flat, the last entry: places whose
  // taking out leaves every rest after a note on its row, where the song
  // file's rest is drawn (it keeps no row of its own).
  const size_t places[] = {1, 5, 6, 9, 13};
  for (const BuildProfile* profile : {&text_profile, &graphics_profile, &compact_profile}) {
    for (const size_t k : places) {
      SCOPED_TRACE(std::string(profile->program_name) + ", entry " + std::to_string(k));
      std::vector<Typed> without = TUNE;
      without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
      const Screen25 whole = typed_and_written(*profile, TUNE, setup, "whole.sng");
      const Screen25 short_of_one = typed_and_written(*profile, without, setup, "short.sng");
      const int back = static_cast<int>(TUNE.size() - k);
      {
        const auto s = open_in_editor(*profile, "whole.sng");
        s->keys(setup);
        s->keys(repeat("<Left>", back) + "d");
        ASSERT_EQ(song_written_end(), static_cast<int16_t>(TUNE.size() - 1));
        expect_same_rows(stave_without_mark(*s), short_of_one);
      }
      const auto s = open_in_editor(*profile, "short.sng");
      s->keys(setup);
      s->keys(repeat("<Left>", back - 1) + selection_of(TUNE[k]) + "i");
      ASSERT_EQ(song_written_end(), static_cast<int16_t>(TUNE.size()));
      expect_same_rows(stave_without_mark(*s), whole);
    }
  }
}

TEST_F(SongOpen, AFileOfAnotherFormatIsNoSongAndSaysWhatItIs) {
  using Outcome = SongFileRead::Outcome;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Outcome outcome;
    const char* reason;
  };
  const auto text = [](std::string_view t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  const Case cases[] = {
      {"tune.sng", THREE_NOTES, Outcome::READ, ""},
      {"empty.sng", {}, Outcome::READ, ""},
      {"theme.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60}, Outcome::NOT_A_SONG,
       "not a song but a MIDI file (staverly import makes a song of it)"},
      {"take.wav", {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}, Outcome::NOT_A_SONG,
       "not a song but a WAV file"},
      {"reel.sng", text("X:1\nT:Reel\nK:D\nABcd|\n"), Outcome::NOT_A_SONG,
       "not a song but an ABC tune (staverly import makes a song of it)"},
      {"tune.txt", text("T120 L4 O3 CDEFG\n"), Outcome::NOT_A_SONG,
       "not a song but a PLAY string (staverly import makes a song of it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongDirTest::write_bytes(c.name, c.bytes);
    const SongFileRead read = song_read_to_open(c.name);
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_EQ(read.bytes, c.outcome == Outcome::READ ? c.bytes : std::vector<uint8_t>{});
  }
  const SongFileRead missing = song_read_to_open("missing.sng");
  EXPECT_EQ(missing.outcome, Outcome::NOT_READABLE);
  EXPECT_EQ(missing.reason, "No such file or directory");
}

TEST_F(SongOpen, AfterQTheSongPlaysAndTheMainMenuFollows) {
  SongDirTest::write_bytes("three.sng", THREE_NOTES);
  const auto s = open_at_start(compact_profile, "three.sng");
  EXPECT_EQ(s->text_at(18, 5, 27), "Bass or treble clef (B/T)? ");
  s->keys(SETUP);
  s->keys("q");
  ASSERT_GE(s->tones().size(), 3u);
  EXPECT_EQ(s->tones()[s->tones().size() - 3], (Tone{262, 60}));
  EXPECT_EQ(s->tones().back(), (Tone{294, 30}));
  EXPECT_EQ(s->text_at(17, 30, 19), "Enter your choice: ");
}

TEST_F(SongOpen, AnEmptyTempoAnswerTakesTheTempoTheSongsLengthsSuggest) {
  // Quarters and eighths of tempo 8 (36 ticks a beat): 36 and 18 ticks.
  const std::vector<uint16_t> pitch{330, 392, 440, 392}, duration{36, 18, 18, 36};
  SongDirTest::write_bytes("t8.sng", encode_song(pitch, duration));
  const auto s = open_at_start(text_profile, "t8.sng");
  s->keys("t <Enter> <Enter> 4 <Enter> 4 <Enter> <Enter>");
  EXPECT_EQ(tempo, 8);
  EXPECT_EQ(whole_ticks, 4 * 36);
  // Every entry is drawn exactly: no mark of an entry no key makes.
  for (int c = 6; c <= 74; ++c) EXPECT_NE(s->char_at(13, c), '?') << c;
  // A typed tempo still counts.
  const auto typed = open_at_start(text_profile, "t8.sng");
  typed->keys("t <Enter> <Enter> 4 <Enter> 4 <Enter> 2 <Enter>");
  EXPECT_EQ(tempo, 2);
}

TEST_F(SongOpen, ASongLongerThanTheBuildHoldsIsKeptInPartAndSaidSo) {
  // 2100 entries: more than the compact build's 2047.
  std::vector<uint16_t> pitch(2100, 440), duration(2100, 60);
  SongDirTest::write_bytes("long.sng", encode_song(pitch, duration));
  const auto s = open_at_start(compact_profile, "long.sng");
  s->keys(SETUP);
  EXPECT_EQ(song_count, 2047);
  EXPECT_EQ(s->text_at(0, 22, 25), "Kept 2047 of 2100 entries");
  // The shorter song is not saved over the longer file unless the user says so.
  s->keys("q 3");
  s->type_line("long");
  EXPECT_EQ(s->text_at(23, 5, 62), "The file holds 2100 entries, the song 2047: replace it (Y/N)? ");
  s->type_line("n");
  EXPECT_EQ(SongDirTest::read_bytes("long.sng").size(), 2100u * 4);
  EXPECT_EQ(s->text_at(17, 30, 19), "Enter your choice: ");
  s->keys("3");
  s->type_line("long");
  s->type_line("y");
  EXPECT_EQ(SongDirTest::read_bytes("long.sng").size(), 2047u * 4);
  // Saved once, the file holds the song: no more question.
  s->keys("3");
  s->type_line("long");
  EXPECT_EQ(s->text_at(17, 30, 19), "Enter your choice: ");
}

TEST_F(SongOpen, ASongLongerThanTheBuildHoldsLoadedAtTheMenusIsSaidAndNotSavedOverUnasked) {
  // Played with "[2]" or altered with "[4]", a song longer than the build
  // holds is cut as the editor cuts it: said with both counts, and the
  // shorter song saved over its file only after Y.
  std::vector<uint16_t> pitch(2100, 440), duration(2100, 1);
  SongDirTest::write_bytes("long.sng", encode_song(pitch, duration));
  SongDirTest::write_bytes("short.sng", encode_song(std::vector<uint16_t>(5, 440), std::vector<uint16_t>(5, 1)));
  constexpr std::string_view KEPT = "Kept 2047 of 2100 entries";
  constexpr std::string_view QUESTION = "The file holds 2100 entries, the song 2047: replace it (Y/N)? ";
  {
    Session s(compact_profile);
    s.keys("2");
    s.type_line("long");  // played, then "Enter song: " again
    EXPECT_EQ(s.text_at(23, 5, static_cast<int>(KEPT.size())), KEPT);
    s.type_line("short");  // said until the next song is loaded
    EXPECT_EQ(s.row_text(23), "");
  }
  {
    Session s(compact_profile);
    s.keys("4");
    s.type_line("long");
    EXPECT_EQ(s.text_at(12, 31, static_cast<int>(KEPT.size())), KEPT);
    s.keys("4");
    s.type_line("long");
    EXPECT_EQ(s.text_at(23, 5, static_cast<int>(QUESTION.size())), QUESTION);
    s.type_line("n");
    EXPECT_EQ(SongDirTest::read_bytes("long.sng").size(), 2100u * 4);
    // Refused, the song stays on offer at the menu; Y replaces the file.
    EXPECT_EQ(s.text_at(14, 31, 19), "Enter your choice: ");
    s.keys("4");
    s.type_line("long");
    s.type_line("y");
    EXPECT_EQ(SongDirTest::read_bytes("long.sng").size(), 2047u * 4);
  }
  // A song that fits says nothing and saves without a question.
  Session s(compact_profile);
  s.keys("4");
  s.type_line("short");
  EXPECT_EQ(s.row_text(12), "");
  s.keys("4");
  s.type_line("short");
  EXPECT_EQ(s.text_at(22, 5, 12), "Enter song: ");
}

}  // namespace
