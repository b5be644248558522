// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "songfile/songfile.hpp"
#include "tests/support/session.hpp"
#include "tests/support/song_dir.hpp"

namespace {

// Each test writes its files with write_bytes into the directory the SongDirTest fixture provides,
// and song_catalogue lists that directory.
class SongCatalogue : public SongDirTest {};

// Each name takes a 16-column cell and starts at column 8 of it, with the extension dropped. MARCH
// starts at column 8 and TUNE at column 24. NOTES.TXT is left out, and the cursor stops at column
// 32, where a third cell would start.
TEST_F(SongCatalogue, ListsSongsInSixteenColumnCellsSortedByName) {
  write_bytes("TUNE.SNG", {});
  write_bytes("MARCH.SNG", {});
  write_bytes("NOTES.TXT", {});
  Session s(text_profile, [] { song_catalogue(); });
  // text_at keeps the trailing blanks of the cell, while row_text drops them.
  EXPECT_EQ(s.text_at(0, 0, 32), "        MARCH           TUNE    ");
  EXPECT_EQ(s.row_text(0), "        MARCH           TUNE");
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_col(), 32);
}

// Five 16-column cells fill the 80-column row. The names are written in reverse, so the order on
// screen comes from sorting, not from the order of creation.
TEST_F(SongCatalogue, SevenSongsFillARowAndTwoCellsOfTheNext) {
  for (const char* name : {"g.sng", "f.sng", "e.sng", "d.sng", "c.sng", "b.sng", "a.sng"}) write_bytes(name, {});
  Session s(text_profile, [] { song_catalogue(); });
  std::string row0;
  // Each cell is 8 blanks, the letter, then 7 blanks.
  for (char c : std::string("abcde")) row0 += std::string(8, ' ') + c + std::string(7, ' ');
  EXPECT_EQ(s.text_at(0, 0, 80), row0);
  EXPECT_EQ(s.row_text(1), "        f               g");
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 32);
}

// A name that starts with a digit or hyphen, has another extension, or is a directory is not
// listed. A lower-case extension is accepted. The order c, s, T shows that the sort ignores letter
// case.
TEST_F(SongCatalogue, LeavesOutWhatCannotBeASong) {
  for (const char* name : {"1tune.sng", "-tune.sng", "tune.txt", "serenade1.sng", "caf\xC3\xA9.SNG", "TUNE.sng"}) {
    write_bytes(name, {});
  }
  std::filesystem::create_directory("folder.sng");
  Session s(text_profile, [] { song_catalogue(); });
  // A name longer than its cell is listed cut, and marked so.
  EXPECT_EQ(s.row_text(0), "        caf\x82            serenad~        TUNE");
  // Only three names passed, so they fit in row 0.
  EXPECT_EQ(s.row_text(1), "");
}

// Even with nothing to list, all 25 rows are blank and the cursor is at the top-left corner.
TEST_F(SongCatalogue, ClearsTheScreenFirst) {
  Session s(text_profile, [] {
    song_catalogue();  // an empty directory
  });
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.row_text(r), "") << r;
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_col(), 0);
}

// 110 names fill rows 0-21 above the name prompt; when there are more, the
// last cell says how many are left out.
TEST_F(SongCatalogue, ManySongsStopAboveTheNamePrompt) {
  struct Case {
    int songs;
    const char* last_cell;  // columns 64-79 of row 21
  };
  const Case cases[] = {
      {110, "        s1109   "},
      {111, "        +2 more "},
      {130, "        +21 more"},
      {1109, "      +1000 more"},
  };
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.songs);
    for (; written < c.songs; ++written) write_bytes("s" + std::to_string(1000 + written) + ".sng", {});
    Session s(text_profile, [] { song_catalogue(); });
    EXPECT_EQ(s.text_at(0, 8, 5), "s1000");
    EXPECT_EQ(s.text_at(21, 56, 5), "s1108");
    EXPECT_EQ(s.text_at(21, 64, 16), c.last_cell);
    EXPECT_EQ(s.row_text(22), "");
  }
}

// A regular file given as the directory makes the read fail. The reason goes on rows 1 and 2,
// song_catalogue_of returns, and the session ends with exit code 0.
TEST_F(SongCatalogue, AnUnreadableDirectoryIsToldAndTheProgramGoesOn) {
  write_bytes("plain", {});
  Session s(text_profile, [] { song_catalogue_of("plain"); });
  ASSERT_TRUE(s.finished());
  EXPECT_EQ(s.exit_code(), 0);
  EXPECT_EQ(s.row_text(0), "");
  EXPECT_EQ(s.row_text(1), "Unable to read directory");
  EXPECT_EQ(s.row_text(2), "Error is DOS # 20");  // not a directory
}

}  // namespace
