// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "songfile/songfile.hpp"
#include "state/state.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using Bytes = std::vector<uint8_t>;


// Each test starts with a fresh song directory from SongDirTest; song_count and the other song
// globals are read directly after the session.
class SongSaveLoad : public SongDirTest {};

TEST_F(SongSaveLoad, SaveAsksForANameAndWritesTheSongBytes) {
  bool saved = false;
  Session s(text_profile, [&] {
    put_three_notes();
    saved = song_save();
  });
  EXPECT_EQ(s.text_at(22, 5, 25), "Enter song name to save: ");
  s.type_line("serenade1x");  // 10 characters: saved under the first 8
  ASSERT_TRUE(s.finished());
  EXPECT_TRUE(saved);
  EXPECT_EQ(read_bytes("serenade.sng"), THREE_NOTES);
  EXPECT_EQ(entries(), std::set<std::string>{"serenade.sng"});
  EXPECT_EQ(song_count, 3);  // the song in memory is untouched
}

// Key 3 saves the song in memory, empty here, over a 3-entry file. Because the file holds more
// entries than the song, a Y/N question comes first. After the save the status on row 19 lasts one
// key, and the file is left at zero bytes.
TEST_F(SongSaveLoad, SaveFromTheMainMenuReplacesAnOldSongAndAnEmptySongIsAnEmptyFile) {
  write_bytes("tune.sng", THREE_NOTES);
  Session s(text_profile);
  s.keys("3");
  s.type_line("tune");
  s.type_line("y");  // the song it replaces is longer: asked first
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");  // back at the menu
  EXPECT_EQ(s.row_text(19).substr(30), "Saved tune.sng: 0 entries");  // until the next key
  s.keys("x");
  EXPECT_EQ(s.row_text(19), "");
  ASSERT_TRUE(std::filesystem::exists("tune.sng"));
  EXPECT_EQ(std::filesystem::file_size("tune.sng"), 0u);
}

// A name typed as a single byte of the PC character set gets its UTF-8 form on disk.
TEST_F(SongSaveLoad, TypedCp437NamesAreSavedAsUtf8) {
  Session s(text_profile, [] { song_save(); });
  s.keys("c a f <Byte-82> <Enter>");
  EXPECT_EQ(entries(), std::set<std::string>{"caf\xC3\xA9.sng"});
}

// Each failure puts the file name with .sng and the system's reason on row 23, then waits for a
// key. song_save returns false and the 3-entry song stays.
TEST_F(SongSaveLoad, AFailedSaveSaysWhyWaitsForAKeyAndKeepsTheSong) {
  std::filesystem::create_directory("tune.sng");  // a directory in the way
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"tune", "Cannot save tune.sng: Is a directory (press a key)"},
      {"nodir/x", "Cannot save nodir/x.sng: No such file or directory (press a key)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at -1 means a run that never reached the assignment fails both the 0 and the 1
    // check.
    int saved = -1;
    Session s(text_profile, [&] {
      put_three_notes();
      saved = song_save() ? 1 : 0;
    });
    s.type_line(c.name);
    EXPECT_FALSE(s.finished());  // waits for the key
    EXPECT_EQ(s.row_text(23).substr(5), c.message);
    s.keys("x");
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(song_count, 3);
  }
  // Neither failure created a file, and the directory in the way is still a directory.
  EXPECT_EQ(entries(), std::set<std::string>{"tune.sng"});
  EXPECT_TRUE(std::filesystem::is_directory("tune.sng"));
}

// After the failure message, any key returns to the main menu, checked here by its first item on
// row 10.
TEST_F(SongSaveLoad, AFailedSaveAtTheMainMenuReturnsToTheMenuWithTheSong) {
  Session s(text_profile);
  s.keys("3");
  s.type_line("nodir/x");
  s.keys("<Enter>");
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_at(10, 30, 18), "[1]  Create a song");
}

// A name that runs past the end of row 22 goes on at the start of row 23.
// Backspace and Ctrl-X take it back across that edge, so that the screen
// always shows what the line holds; a bell shows nothing, so erasing it
// erases nothing.
TEST_F(SongSaveLoad, ErasingALongNameCrossesTheRowEdge) {
  const std::string a50(50, 'a');  // fills row 22 from column 30, after the question
  struct Case {
    std::string keys;
    std::string row22;  // from column 30
    std::string row23;
    int cursor_row, cursor_col;
  };
  // Take the first case: the question ends at column 30, so 50 a's fill columns 30-79, and b and c
  // land at row 23, columns 0-1. The third Bksp crosses back to 22,79. Byte 7F erases like Bksp,
  // and Ctrl-X clears the whole line back to column 30. 50 a's plus 84 b's make 134 characters,
  // running onto row 24. The bell shows nothing, so the first Bksp changes nothing on screen.
  const Case cases[] = {
      {a50 + "bc", a50, "bc", 23, 2},
      {a50 + "bc<Bksp><Bksp>", a50, "", 23, 0},
      {a50 + "bc<Bksp><Bksp><Bksp>", std::string(49, 'a'), "", 22, 79},
      {a50 + "bc<Bksp><Bksp><Bksp><Bksp>Z", std::string(48, 'a') + "Z", "", 22, 79},
      {a50 + "b<Byte-7F><Byte-7F>", std::string(49, 'a'), "", 22, 79},
      {a50 + "bc<C-x>", "", "", 22, 30},
      {a50 + std::string(84, 'b') + "<C-x>x", "x", "", 22, 31},  // the longest line, over three rows
      {"ab<C-g><Bksp><Bksp>", "a", "", 22, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(text_profile, [] { song_save(); });
    s.keys(c.keys);
    // row_text drops trailing blanks, so the expected row is trimmed the same way.
    std::string row22 = "     Enter song name to save: " + c.row22;
    while (row22.back() == ' ') row22.pop_back();
    EXPECT_EQ(s.row_text(22), row22);
    EXPECT_EQ(s.row_text(23), c.row23);
    EXPECT_EQ(s.row_text(24), "");
    EXPECT_EQ(s.cursor_row(), c.cursor_row);
    EXPECT_EQ(s.cursor_col(), c.cursor_col);
  }
}

// The file holds little-endian pitch and duration words, one pair per entry. Its second entry is
// stored as REST_PITCH, and load_stop stays 0 because a name was given.
TEST_F(SongSaveLoad, LoadReadsTheFileIntoTheSong) {
  write_bytes("tune.sng", THREE_NOTES);
  Session s(text_profile, [] { song_load(); });
  EXPECT_EQ(s.text_at(22, 5, 12), "Enter song: ");
  s.type_line("tune");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(song_count, 3);
  EXPECT_EQ(song_pitch[1], REST_PITCH);
  EXPECT_EQ(song_duration[1], 96);
  EXPECT_EQ(song_pitch[2], 294);
  EXPECT_EQ(load_stop, 0);
}

// The typed name is cut to 8 characters and matched against the file name regardless of letter
// case, here under the compact build.
TEST_F(SongSaveLoad, LoadFindsNamesTypedLongOrInAnotherLetterCase) {
  write_bytes("SERENADE.SNG", THREE_NOTES);
  for (const char* typed : {"serenade1x", "Serenade", "SERENADE"}) {
    SCOPED_TRACE(typed);
    Session s(compact_profile, [] { song_load(); });
    s.type_line(typed);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(song_count, 3);
  }
}

// A file named .sng exists, so an empty name is shown not to load it. It sets load_stop to 1 and
// leaves the song empty.
TEST_F(SongSaveLoad, AnEmptyNameSetsLoadStopAndLoadsNothing) {
  write_bytes(".sng", THREE_NOTES);
  Session s(text_profile, [] { song_load(); });
  s.type_line("");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(load_stop, 1);
  EXPECT_EQ(song_count, 0);
}

// After a failed name the prompt is printed again on a blank row 22, with the cursor at 5 + 12 =
// 17. Directories fail the same way, and row 23 is cleared once a load succeeds.
TEST_F(SongSaveLoad, AMissingSongIsToldAndTheNameAskedAgain) {
  write_bytes("tune.sng", THREE_NOTES);
  std::filesystem::create_directory("folder.sng");
  Session s(text_profile, [] { song_load(); });
  s.type_line("nosuch");
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.row_text(23).substr(5), "No song nosuch: No such file or directory");
  EXPECT_EQ(s.row_text(22), "     Enter song:");  // asked again on a blanked row
  EXPECT_EQ(s.cursor_row(), 22);
  EXPECT_EQ(s.cursor_col(), 17);
  s.type_line("folder");
  EXPECT_EQ(s.row_text(23).substr(5), "No song folder: Is a directory");
  s.type_line("tune");
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(song_count, 3);
  EXPECT_EQ(s.row_text(23), "");  // the message goes once a song is loaded
}

// 5000 entries are more than any build holds. The text build keeps 4095 and the others 2047, one
// less than each build's capacity, and the slot after the last one stays 0.
TEST_F(SongSaveLoad, LoadStopsOneNoteShortOfTheBuildsCapacity) {
  Bytes big;
  // Little-endian words 0x0106 = 262 Hz and 0x003C = 60 ticks.
  for (int i = 0; i < 5000; ++i) big.insert(big.end(), {0x06, 0x01, 0x3C, 0x00});
  write_bytes("big.sng", big);
  struct Case {
    const BuildProfile* profile;
    int16_t count;
  };
  for (const Case& c : {Case{&text_profile, 4095}, Case{&graphics_profile, 2047}, Case{&compact_profile, 2047}}) {
    SCOPED_TRACE(c.profile->program_name);
    Session s(*c.profile, [] { song_load(); });
    s.type_line("big");
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(song_count, c.count);
    EXPECT_EQ(song_pitch[c.count - 1], 262);
    EXPECT_EQ(song_pitch[c.count], 0);  // nothing stored beyond
  }
}

// Menu 2 lists the songs, then plays each name typed. A missing name is reported and skipped, and
// an empty name returns to the main menu without setting load_stop.
TEST_F(SongSaveLoad, PlaySongsPlaysEachNameUntilAnEmptyOne) {
  write_bytes("tune.sng", THREE_NOTES);
  write_bytes("short.sng", Bytes{0x0A, 0x02, 0x0F, 0x00});  // 522 Hz for 15 ticks
  Session s(text_profile);
  s.keys("2");
  // short sorts before tune, so it takes the first cell.
  EXPECT_EQ(s.text_at(0, 0, 16), "        short   ");
  EXPECT_EQ(s.text_at(22, 5, 12), "Enter song: ");
  s.type_line("tune");
  s.type_line("nosuch");
  s.type_line("short");
  EXPECT_EQ(s.tones(), (std::vector<Tone>{{262, 60}, {30000, 96}, {294, 30}, {522, 15}}));
  s.type_line("");
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_at(17, 30, 19), "Enter your choice: ");
  EXPECT_EQ(load_stop, 0);
}

// Whether the song holds changes no save or load has taken: what decides if
// it is kept when the program is ended from outside.
TEST_F(SongSaveLoad, TheSongCountsAsChangedFromAnEditUntilASaveOrLoad) {
  // song_changed is 1 after any edit, stays 1 after a failed save, and goes back to 0 after a save
  // or a load, whether made from the main menu or the edit menu.
  Session s(text_profile);
  s.keys("1 t<Enter><Enter>4<Enter>4<Enter>9<Enter>");
  EXPECT_EQ(song_changed, 0) << "a new song";
  s.keys("<F5> + q");
  EXPECT_EQ(song_changed, 1) << "a note entered";
  s.keys("3");
  s.type_line("nodir/x");
  s.keys("x");
  EXPECT_EQ(song_changed, 1) << "a save that failed";
  s.keys("3");
  s.type_line("tune");
  EXPECT_EQ(song_changed, 0) << "saved";
  s.keys("4");
  s.type_line("tune");
  EXPECT_EQ(song_changed, 0) << "loaded";
  s.keys("1 d <Enter>");
  EXPECT_EQ(song_changed, 1) << "transposed";
  s.keys("4");
  s.type_line("tune2");
  EXPECT_EQ(song_changed, 0) << "saved from the edit menu";
  EXPECT_EQ(read_bytes("tune2.sng"), (Bytes{0xA5, 0x00, 0x1C, 0x00}));  // 330 Hz an octave down, 28 ticks
}

}  // namespace
