// SPDX-License-Identifier: MIT
// The keys that treat the stave as a view of the song: Ctrl+L draws it from
// the song, the arrows go on past the ends of the note area, Ctrl+O opens a
// song, Ctrl+S saves it, I inserts the selected note and D deletes an entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/song_view.hpp"
#include "editor/undo.hpp"
#include "songfile/format.hpp"
#include "state/state.hpp"
#include "tests/scenario/editor_support.hpp"
#include "tests/support/opened_song.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using namespace editor_test;
using Words = std::vector<uint16_t>;

constexpr uint8_t QUARTER = 0x02;
constexpr int16_t QUARTER_TICKS = 52;  // at tempo 6, 4 beats a whole note

// The song as far as it is written: the count and the entries ahead of it.
Words written_pitches() { return Words(song_pitch, song_pitch + song_written_end()); }
Words written_durations() { return Words(song_duration, song_duration + song_written_end()); }

// The screen with the mark taken off: the cell shows what the mark covers.
Screen25 without_mark(const Session& s) {
  Screen25 rows = screen_of(s);
  set_cell(rows, mark_row, mark_col, under_mark);
  return rows;
}

// Only one session runs at a time (the program's state and screen are the
// process's own): a screen is kept as text to compare with a later one.
void expect_same_stave(const Screen25& a, const Screen25& b) {
  for (int r = 3; r <= 17; ++r) EXPECT_EQ(a[static_cast<size_t>(r)], b[static_cast<size_t>(r)]) << "row " << r;
}

class SongViewKeys : public SongDirTest {
 protected:
  // A song of `count` quarters of 440 Hz (the second space of the treble
  // stave) written as name, then opened under the editor tests' set-up.
  std::unique_ptr<Session> open_quarters(int count, const std::string& name = "quarters.sng") {
    write_bytes(name, encode_song(Words(static_cast<size_t>(count), 440), Words(static_cast<size_t>(count), QUARTER_TICKS)));
    auto s = open_in_editor(text_profile, name);
    s->keys(SETUP);
    return s;
  }
};

TEST_F(SongViewKeys, CtrlLDrawsTheStaveFromTheSongAfterABlockInsertion) {
  Screen25 redrawn;
  int typed_mark_col = 0;
  {
    Editor e;
    e.keys("<F5> + <Up> + <Up> + <Up> +");  // rows 13, 12, 11, 10
    e.keys("b 1 <Enter> e 2 <Enter> <Ins> <Enter>");
    ASSERT_EQ(written_pitches(), (Words{330, 349, 392, 440, 349, 392}));
    const Screen25 before = screen_of(e.s);
    const size_t steps = undo_steps_held();
    e.keys("<C-l>");
    redrawn = screen_of(e.s);
    typed_mark_col = mark_col;
    EXPECT_EQ(mark_row, 10);  // the mark keeps its row
    EXPECT_EQ(measure_fill, 2 * QUARTER_TICKS);
    // One step, which undo takes back.
    EXPECT_EQ(undo_steps_held(), steps + 1);
    e.keys("<C-z>");
    expect_screen(e.s, before);
  }
  // As if the six had been typed, the mark moved to the row it stood on.
  Editor typed;
  typed.keys("<F5> + <Up> + <Up> + <Up> + <Down> <Down> + <Up> + <Up>");
  expect_same_stave(screen_of(typed.s), redrawn);
  EXPECT_EQ(typed.s.cursor_col(), typed_mark_col);
}

TEST_F(SongViewKeys, LeftAndRightWalkTheWholeSongPastTheEdgesOfTheNoteArea) {
  const auto s = open_quarters(100);
  ASSERT_EQ(song_count, 100);
  ASSERT_GT(note_area_scroll, 0);
  // Four quarters and a bar line make nine columns a measure: entry i starts
  // at (i / 4) * 9 + (i % 4) * 2 along the strip.
  const auto start = [](int i) { return (i / 4) * 9 + (i % 4) * 2; };
  s->keys(repeat("<Left>", 66));  // the mark one column a note, to the left edge
  EXPECT_EQ(song_count, 34);
  EXPECT_EQ(mark_col, 6);
  s->keys("<Left>");  // at the edge the view goes back, entry 33 under the mark
  EXPECT_EQ(song_count, 33);
  EXPECT_EQ(note_area_scroll, start(33));
  EXPECT_EQ(mark_col, 6);
  EXPECT_EQ(under_mark, QUARTER);
  EXPECT_EQ(s->text_at(0, 70, 9), "count=33 ");
  s->keys(repeat("<Left>", 50));  // and on to the first entry, where it stops
  EXPECT_EQ(song_count, 0);
  EXPECT_EQ(note_area_scroll, 0);
  EXPECT_EQ(under_mark, QUARTER);
  EXPECT_EQ(s->char_at(10, 8), QUARTER);
  // Right goes all the way back: one column a note to the right edge, then
  // the view goes on with the mark on the entry counted.
  s->keys(repeat("<Right>", 68));
  EXPECT_EQ(song_count, 68);
  EXPECT_EQ(mark_col, 74);
  s->keys("<Right>");
  EXPECT_EQ(song_count, 69);
  EXPECT_EQ(note_area_scroll, start(69) - 68);
  EXPECT_EQ(under_mark, QUARTER);
  s->keys(repeat("<Right>", 40));
  EXPECT_EQ(song_count, 99);  // the last entry: Right finds none after it
  EXPECT_EQ(under_mark, QUARTER);
  EXPECT_EQ(s->text_at(0, 70, 9), "count=99 ");
  EXPECT_EQ(written_pitches().size(), 100u);  // nothing of the song changed
}

TEST_F(SongViewKeys, CtrlRightAtTheRightEdgeMovesTheViewOneColumnWhileTheSongGoesOn) {
  const auto s = open_quarters(100);
  s->keys(repeat("<Left>", 200));
  ASSERT_EQ(song_count, 0);
  s->keys(repeat("<C-Right>", 68));
  EXPECT_EQ(mark_col, 74);
  s->keys("<C-Right>");
  EXPECT_EQ(note_area_scroll, 1);
  EXPECT_EQ(s->char_at(10, 6), ' ');  // entry 0 has gone, entry 1 moved from 8 to 7
  EXPECT_EQ(s->char_at(10, 7), QUARTER);
  // 25 measures of nine columns: the view stops once the last one shows.
  s->keys(repeat("<C-Right>", 300));
  EXPECT_EQ(note_area_scroll, 25 * 9 - (74 - 6 + 1));
  EXPECT_EQ(song_count, 0);
  EXPECT_EQ(mark_col, 74);
}

TEST_F(SongViewKeys, CtrlOOpensASongInPlaceOfThisOneAndUndoBringsItBack) {
  write_bytes("other.sng", encode_song(Words{262, 294, 330, 349, 392}, Words{104, 104, 52, 52, 208}));
  Editor e;
  e.keys("<F5> + + +");
  const Screen25 before = screen_of(e.s);
  const size_t steps = undo_steps_held();

  // Enter alone, and a name that cannot be opened, change nothing.
  e.keys("<C-o>");
  EXPECT_EQ(e.s.text_at(19, 5, 11), "Open song: ");
  e.keys("<Enter>");
  expect_screen(e.s, before);
  e.keys("<C-o>");
  e.type_line("missing.sng");
  EXPECT_EQ(e.s.text_at(20, 5, 64), "Cannot open missing.sng: No such file or directory (press a key)");
  e.keys("x");
  expect_screen(e.s, before);
  EXPECT_EQ(undo_steps_held(), steps);

  e.keys("<C-o>");
  e.type_line("other.sng");
  EXPECT_EQ(written_pitches(), (Words{262, 294, 330, 349, 392}));
  EXPECT_EQ(song_count, 5);
  EXPECT_EQ(song_file_path, "other.sng");
  EXPECT_EQ(e.s.char_at(15, 6), 0x01);  // a half note on the first row below the stave
  EXPECT_EQ(e.s.row_text(19), "");
  // Halves at 6 and 8, a bar at 10, quarters at 11 and 13, the whole at 15
  // and its bar at 17: the mark after it, on its row.
  e.expect_mark(11, 18);
  EXPECT_EQ(undo_steps_held(), steps + 1);

  e.keys("<C-z>");
  expect_screen(e.s, before);
  EXPECT_EQ(written_pitches(), (Words{330, 330, 330}));
  EXPECT_EQ(song_file_path, "");
  e.keys("<C-y>");
  EXPECT_EQ(written_pitches().size(), 5u);
  EXPECT_EQ(song_file_path, "other.sng");
}

TEST_F(SongViewKeys, CtrlOOfASongLongerThanTheBuildHoldsSaysSoAndCtrlSAsksBeforeSavingOverItsFile) {
  // 3000 entries: more than the graphics build's 2047.
  const std::vector<uint8_t> bytes = encode_song(Words(3000, 440), Words(3000, QUARTER_TICKS));
  write_bytes("long.sng", bytes);
  Editor e(graphics_profile);
  e.keys("<C-o>");
  e.type_line("long.sng");
  EXPECT_EQ(song_count, 2047);
  EXPECT_EQ(e.s.text_at(0, 22, 25), "Kept 2047 of 3000 entries");
  // The count moved back: Ctrl+S still saves every entry, as the question says.
  e.keys("<Left> <Left> <C-s>");
  EXPECT_EQ(e.s.text_at(19, 5, 62), "The file holds 3000 entries, the song 2047: replace it (Y/N)? ");
  e.type_line("n");
  EXPECT_EQ(read_bytes("long.sng"), bytes);
  EXPECT_EQ(e.s.row_text(19), "");
  e.keys("<C-s>");
  e.type_line("y");
  EXPECT_EQ(read_bytes("long.sng").size(), 2047u * 4);
  // The file holds the song now: the next save asks nothing.
  e.keys("<C-s>");
  EXPECT_EQ(e.s.row_text(19), "");
}

TEST_F(SongViewKeys, CtrlSSavesToTheSongsFileWholeAndUnchangedByteForByte) {
  // Entries no key makes, too, come back as they were.
  const Words pitch{440, 450, 392, 30000, 440}, duration{52, 61, 52, 104, 52};
  const std::vector<uint8_t> bytes = encode_song(pitch, duration);
  write_bytes("tune.sng", bytes);
  auto s = open_in_editor(text_profile, "tune.sng");
  s->keys(SETUP);
  s->keys("<C-s>");
  EXPECT_EQ(read_bytes("tune.sng"), bytes);
  EXPECT_EQ(song_changed, 0);

  // Mended in the middle, with entries ahead of the count: all are saved.
  s->keys("<Left> <Left> <Left> <Left> <F7> +");  // an eighth in place of entry 1
  EXPECT_EQ(song_count, 2);
  s->keys("<C-s>");
  EXPECT_EQ(read_bytes("tune.sng"), encode_song(Words{440, 440, 392, 30000, 440}, Words{52, 26, 52, 104, 52}));
  EXPECT_EQ(s->row_text(19), "");
}

TEST_F(SongViewKeys, CtrlSAsksForANameWhenTheSongHasNoFile) {
  Editor e;
  e.keys("<F5> + +");
  e.keys("<C-s>");
  EXPECT_EQ(e.s.text_at(19, 5, 9), "Save as: ");
  e.keys("<Enter>");  // Enter alone saves nothing
  EXPECT_EQ(entries(), std::set<std::string>{});
  e.keys("<C-s>");
  e.type_line("  new tune ");
  EXPECT_EQ(read_bytes("new tune.sng"), encode_song(Words{330, 330}, Words{52, 52}));
  EXPECT_EQ(song_file_path, "new tune.sng");
  e.keys("+ <C-s>");  // the file is known now: no question
  EXPECT_EQ(read_bytes("new tune.sng").size(), 12u);
  e.expect_mark(13, 12);
}

TEST_F(SongViewKeys, IInsertsTheSelectedNoteBeforeTheMarkAndDDeletesTheEntryUnderIt) {
  auto s = open_quarters(6);
  s->keys("<Left> <Left> <Left>");
  ASSERT_EQ(song_count, 3);
  s->keys("<Up> <F7>");  // an eighth on the middle line
  const Screen25 before = screen_of(*s);
  size_t steps = undo_steps_held();

  s->keys("i");  // inserted before entry 3
  EXPECT_EQ(written_pitches(), (Words{440, 440, 440, 494, 440, 440, 440}));
  EXPECT_EQ(written_durations(), (Words{52, 52, 52, 26, 52, 52, 52}));
  EXPECT_EQ(song_count, 4);
  EXPECT_EQ(s->tones().back(), (Tone{494, 26}));
  EXPECT_EQ(undo_steps_held(), ++steps);
  const Screen25 inserted = without_mark(*s);

  s->keys("d");  // entry 4, a quarter, goes
  EXPECT_EQ(written_pitches(), (Words{440, 440, 440, 494, 440, 440}));
  EXPECT_EQ(song_count, 4);
  EXPECT_EQ(undo_steps_held(), ++steps);
  s->keys("<C-z> <C-z>");
  EXPECT_EQ(written_pitches(), Words(6, 440));
  expect_screen(*s, before);

  // After the last entry there is nothing to delete: no step.
  s->keys(repeat("<Right>", 10));
  s->keys("<C-l>");
  ASSERT_EQ(song_count, 5);
  steps = undo_steps_held();
  s->keys("d");
  EXPECT_EQ(written_pitches().size(), 5u);
  s->keys("d");
  EXPECT_EQ(written_pitches().size(), 5u);
  EXPECT_EQ(undo_steps_held(), steps + 1);
  s.reset();

  // The stave after the insertion showed the song as if it had been typed so.
  Editor typed;
  typed.keys("<Up> <Up> <Up> <F5> + + + <Up> <F7> + <Down> <F5> + + +");
  expect_same_stave(without_mark(typed.s), inserted);
}

TEST_F(SongViewKeys, EntriesNoKeyMakesAreMarkedAndTheStatusRowNamesThemUnderTheCount) {
  // A pitch between the table's, a length that is no value, an empty entry
  // and the end mark; then a plain quarter.
  write_bytes("odd.sng", encode_song(Words{440, 450, 440, 0, 6682, 440}, Words{52, 52, 61, 52, 52, 52}));
  auto s = open_in_editor(text_profile, "odd.sng");
  s->keys(SETUP);
  ASSERT_EQ(song_count, 6);
  // Each odd entry has the mark in its spacing column; the plain ones do not.
  int marked = 0;
  for (int c = 6; c <= 74; ++c) {
    for (int r = 2; r <= 17; ++r) marked += s->char_at(r, c) == '?' ? 1 : 0;
  }
  EXPECT_EQ(marked, 4);
  EXPECT_EQ(s->char_at(10, 9), '?');  // 450 Hz drawn as 440 at column 8
  EXPECT_EQ(s->text_at(0, 56, 14), std::string(14, ' '));
  const char* named[] = {"              ", "6682Hz 52t    ", "0Hz 52t       ", "440Hz 61t     ", "450Hz 52t     ",
                         "              "};
  for (const char* text : named) {
    s->keys("<Left>");
    EXPECT_EQ(s->text_at(0, 56, 14), text) << "count " << song_count;
    EXPECT_EQ(s->cursor_row(), mark_row);
    EXPECT_EQ(s->cursor_col(), mark_col);
  }
}

// The song keeps no octave or tempo with its notes: after O the notes typed
// before are judged by the octave now in use, and by it alone.
TEST_F(SongViewKeys, NotesTypedUnderAnEarlierOctaveAreJudgedByTheOctaveInUse) {
  struct Case {
    const char* octave_keys;
    const char* status;  // columns 56-69 of the status row, the count on the note
    bool marked;         // drawn with a '?' after Ctrl+L
  };
  const Case cases[] = {
      {"o u <Enter>", "330Hz 52t     ", true},
      {"o u <Enter> o <Enter>", "              ", false},  // back to the octave it was typed under
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.octave_keys);
    Editor e;
    e.keys("<F5> + +");  // two quarters on the bottom line, E at 330 Hz
    e.keys(c.octave_keys);
    e.keys("<Left>");
    EXPECT_EQ(e.s.text_at(0, 56, 14), c.status);
    e.keys("<C-l>");
    int marked = 0;
    for (int col = 6; col <= 74; ++col) {
      for (int row = 2; row <= 17; ++row) marked += e.s.char_at(row, col) == '?' ? 1 : 0;
    }
    EXPECT_EQ(marked, c.marked ? 2 : 0);
  }
}

// A song typed past the right end of the note area: the stave has scrolled.
std::string scrolled_song() { return "<F5> " + repeat("+", 40); }

// Left at the note area's first column goes back only over entries that
// scrolled off the stave in view: not over those of an earlier song, nor
// over those C cleared or a divider closed off.
TEST_F(SongViewKeys, LeftAtTheFirstColumnDoesNothingWhereNothingOfThisStaveScrolledOff) {
  struct Case {
    const char* name;
    std::string keys;  // they leave the mark on the note area's first column
  };
  const Case cases[] = {
      {"a second song of the run", scrolled_song() + " <Esc> " + SETUP + " <F5> + + + " + repeat("<C-Left>", 6)},
      {"C in a scrolled song", scrolled_song() + " c"},
      {"C, then notes", scrolled_song() + " c <F5> + + + " + repeat("<C-Left>", 6)},
      {"a divider in a scrolled song", scrolled_song() + " " + repeat("<C-Left>", 10) + " |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.keys(c.keys);
    ASSERT_EQ(mark_col, first_col);
    const int16_t count = song_count;
    const Screen25 before = screen_of(e.s);
    e.keys("<Left>");
    EXPECT_EQ(song_count, count);
    expect_screen(e.s, before);
  }
}

// The stave of a song drawn anew from its entries, where the song before
// had scrolled: D in a second song, on a stave that never scrolled, draws
// what was typed where it was typed.
TEST_F(SongViewKeys, DInASecondSongDrawsItWhereItWasTyped) {
  Screen25 deleted;
  {
    Editor e;
    e.keys(scrolled_song() + " <Esc> " + SETUP);
    e.keys("<F5> " + repeat("+", 16) + " <Left> d");
    ASSERT_EQ(written_pitches(), Words(15, 330));
    deleted = screen_of(e.s);
  }
  Editor typed;
  typed.keys("<F5> " + repeat("+", 15));
  expect_same_stave(screen_of(typed.s), deleted);
}

// A song opened after a longer one: what the status row said of the longer
// one goes, the notice and the count's digits alike.
TEST_F(SongViewKeys, CtrlOOfAShortSongAfterALongOneLeavesNothingOfItOnTheStatusRow) {
  write_bytes("long.sng", encode_song(Words(5000, 440), Words(5000, QUARTER_TICKS)));
  write_bytes("short.sng", encode_song(Words(20, 440), Words(20, QUARTER_TICKS)));
  Editor e;
  e.keys("<C-o>");
  e.type_line("long.sng");
  ASSERT_EQ(e.s.text_at(0, 22, 25), "Kept 4095 of 5000 entries");
  ASSERT_EQ(e.s.text_at(0, 70, 10), "count=4095");
  e.keys("<C-o>");
  e.type_line("short.sng");
  EXPECT_EQ(song_count, 20);
  EXPECT_EQ(e.s.text_at(0, 20, 36), std::string(36, ' '));
  EXPECT_EQ(e.s.text_at(0, 70, 10), "count=20  ");
}

}  // namespace

// Where the mark stands on the entry the count names, on the screen.
int entry_col() { return first_col + song_view_mark_column(song_view(), song_count) - note_area_scroll; }

TEST_F(SongViewKeys, AltArrowsHomeAndEndPutTheMarkOnTheEntryTheCountNames) {
  const auto s = open_quarters(150);
  const auto start = [](int i) { return (i / 4) * 9 + (i % 4) * 2; };  // as above: nine columns a measure
  struct Step {
    const char* keys;
    int count;
    int scroll;  // -1: the view as it stood
  };
  const Step steps[] = {
      {"<A-Left>", 149, -1},
      {"<Home>", 0, 0},          // the view goes back to the song's start
      {"<A-Left>", 0, 0},        // nothing before the first entry
      {"<A-Right> <A-Right> <A-Right>", 3, 0},
      {"<A-Left>", 2, 0},
      {"<End>", 150, -1},        // the append position, the view on at the end
      {"<A-Right>", 150, -1},    // nothing after it
      {"<Left> <Left> <A-Right>", 149, -1},  // from wherever Left left the mark
  };
  for (const Step& step : steps) {
    const int32_t scroll_before = note_area_scroll;
    s->keys(step.keys);
    EXPECT_EQ(song_count, step.count) << step.keys;
    if (step.scroll >= 0) {
      EXPECT_EQ(note_area_scroll, step.scroll) << step.keys;
    }
    if (step.count < 150) {
      EXPECT_EQ(mark_col, first_col + start(step.count) - note_area_scroll) << step.keys;
      EXPECT_EQ(under_mark, QUARTER) << step.keys;
    } else {
      EXPECT_EQ(mark_col, entry_col()) << step.keys;
      EXPECT_GE(note_area_scroll, scroll_before) << step.keys;
    }
    const std::string count = "count=" + std::to_string(step.count) + " ";
    EXPECT_EQ(s->text_at(0, 70, static_cast<int>(count.size())), count) << step.keys;
  }
  EXPECT_EQ(written_pitches(), Words(150, 440));  // stepping changes no entry
}

TEST_F(SongViewKeys, PlusIAndDEditTheEntryUnderTheMarkInTheMiddleOfALongSong) {
  const auto s = open_quarters(150);
  Words pitch(150, 440), duration(150, QUARTER_TICKS);
  s->keys(repeat("<A-Left>", 20));
  ASSERT_EQ(song_count, 130);
  EXPECT_EQ(under_mark, QUARTER);
  s->keys("<Up> <F7> +");  // an eighth a step higher in place of entry 130
  const uint16_t eighth_pitch = song_pitch[130];
  EXPECT_NE(eighth_pitch, 440);
  pitch[130] = eighth_pitch;
  duration[130] = QUARTER_TICKS / 2;
  EXPECT_EQ(written_pitches(), pitch);
  EXPECT_EQ(written_durations(), duration);
  EXPECT_EQ(song_count, 131);

  s->keys("<A-Left> i");  // the same eighth inserted before entry 130 ...
  EXPECT_EQ(song_written_end(), 151);
  EXPECT_EQ(song_count, 131);
  s->keys("d");  // ... and the one typed over it deleted
  EXPECT_EQ(written_pitches(), pitch);
  EXPECT_EQ(written_durations(), duration);
  EXPECT_EQ(mark_col, entry_col());

  s->keys("<End> <Down> <F5> +");  // End, then + appends
  pitch.push_back(440);
  duration.push_back(QUARTER_TICKS);
  EXPECT_EQ(written_pitches(), pitch);
  EXPECT_EQ(written_durations(), duration);
  EXPECT_EQ(song_count, 151);
}

TEST_F(SongViewKeys, CtrlSSaysOnTheStatusRowWhatItWrote) {
  struct Case {
    std::string name;
    int entries;
    std::string said;
  };
  const Case cases[] = {
      {"tune.sng", 45, "Saved tune.sng: 45 entries"},
      {"one.sng", 1, "Saved one.sng: 1 entry"},
      // Too long for the row: the name's last part, then cut from the left.
      {"a folder of songs/tune.sng", 3, "Saved tune.sng: 3 entries"},
      {"a very long name of a tune that goes on.sng", 2, "Saved ...at goes on.sng: 2 entries"},
  };
  for (const Case& c : cases) {
    if (c.name.find('/') != std::string::npos) std::filesystem::create_directory(c.name.substr(0, c.name.find('/')));
    const auto s = open_quarters(c.entries, c.name);
    s->keys("<C-s>");
    EXPECT_EQ(s->text_at(0, 22, static_cast<int>(c.said.size())), c.said) << c.name;
    EXPECT_EQ(s->text_at(0, 70, 5), "count") << c.name;
  }
}
