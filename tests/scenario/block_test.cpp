// SPDX-License-Identifier: MIT
// The defined block: start, end, insertion, deletion and hearing it, worked
// on a song whose entry i has pitch 100 + i and duration 10 + i, so every
// note can be traced after the song has moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "state/state.hpp"
#include "tests/support/session.hpp"

namespace {

using Op = void (*)();

// Starts from song_reset, so entries past the count hold what it leaves, and the stale-block test
// expects those pitches to read 0. For song_of(3) the entries are (100, 10), (101, 11) and (102,
// 12), with count 3. The mark is put at row 13, column 6, over a blank, so every case begins with
// the same mark state.
void song_of(int notes) {
  song_reset();
  for (int i = 0; i < notes; ++i) {
    song_pitch[i] = static_cast<uint16_t>(100 + i);
    song_duration[i] = static_cast<uint16_t>(10 + i);
  }
  song_count = static_cast<int16_t>(notes);
  mark_row = 13;
  mark_col = 6;
  under_mark = ' ';
}

// The song as the indices of the notes it was made from; -1 for an empty entry.
std::vector<int> song_as_origins() {
  // Each entry is read back as its origin: pitch 103 must go with duration 13 and gives 3, so a
  // copy or shift that moved one array without the other fails here. Pitch 0 marks an empty entry,
  // given as -1 and not checked.
  std::vector<int> origins;
  for (int i = 0; i < song_count; ++i) {
    if (song_pitch[i] == 0) {
      origins.push_back(-1);
      continue;
    }
    EXPECT_EQ(song_duration[i] - 10, song_pitch[i] - 100) << "pitch and duration parted at " << i;
    origins.push_back(song_pitch[i] - 100);
  }
  return origins;
}

// Row 0 from column 20 on: the block status and the count.
std::string status_row(const Session& s) {
  // The status text starts at column 20. A row that ends before column 21 gives the empty string,
  // which the cases with no block expect.
  std::string row = s.row_text(0);
  return row.size() > 20 ? row.substr(20) : "";
}

// The origins of a song that no operation has changed: first_notes(3) is {0, 1, 2}.
std::vector<int> first_notes(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

// One scripted run: the song is built, each op asks its question, and typed holds every answer,
// one per op and in order. start, length and defined are what block_start, block_length and
// block_defined must hold afterwards.
struct BlockCase {
  const char* name;
  int notes;                // song of this many notes
  std::vector<Op> ops;      // run in order, each answering from the typed keys
  const char* typed;        // the answers
  std::vector<int> song;    // the song afterwards, as origins
  int start, length, defined;
  std::string status;       // row 0 from column 20, trailing blanks dropped
};

// The length comes from the two answers as end - start + 1: start 1 and end 3 give 3. Inserting
// after 4 in a song of five then puts origins 1, 2 and 3 at entries 5 to 7, for a count of 8. The
// copy is taken before the gap opens: block 3-4 inserted after 1 in six notes gives {0, 1, 3, 4,
// 2, 3, 4, 5}, not the shifted entries. The count shows on the status row only once the song has
// changed.
const std::vector<BlockCase> block_cases = {
    {"start 0 means the last note", 5, {block_set_start}, "0<Enter>", first_notes(5), 4, 0, 0, "  Define start 4"},
    {"start past the song means the last note", 5, {block_set_start}, "9<Enter>", first_notes(5), 4, 0, 0,
     "  Define start 4"},
    {"start equal to the count is kept", 5, {block_set_start}, "5<Enter>", first_notes(5), 5, 0, 0,
     "  Define start 5"},
    {"Enter alone keeps an earlier start", 5, {block_set_start, block_set_start}, "2<Enter> <Enter>",
     first_notes(5), 2, 0, 0, "  Define start 2"},
    {"first Enter alone means the last note", 5, {block_set_start}, "<Enter>", first_notes(5), 4, 0, 0,
     "  Define start 4"},
    {"insert after 4 copies notes 1-3", 5, {block_set_start, block_set_end, block_insert},
     "1<Enter> 3<Enter> 4<Enter>", {0, 1, 2, 3, 4, 1, 2, 3}, 1, 3, 1,
     "  Define start 1      end 3" + std::string(23, ' ') + "count=8"},
    {"the block is copied as it was before the gap opened", 6, {block_set_start, block_set_end, block_insert},
     "3<Enter> 4<Enter> 1<Enter>", {0, 1, 3, 4, 2, 3, 4, 5}, 3, 2, 1,
     "  Define start 3      end 4" + std::string(23, ' ') + "count=8"},
    {"insert with Enter alone goes after the last note", 4, {block_set_start, block_set_end, block_insert},
     "0<Enter> <Enter> <Enter>", {0, 1, 2, 3, 3}, 3, 1, 1,
     "  Define start 3      end 3" + std::string(23, ' ') + "count=5"},
    {"insert after -1 puts the block first", 3, {block_set_start, block_set_end, block_insert},
     "1<Enter> 2<Enter> -1<Enter>", {1, 2, 0, 1, 2}, 1, 2, 1,
     "  Define start 1      end 2" + std::string(23, ' ') + "count=5"},
    {"delete closes the song up", 5, {block_set_start, block_set_end, block_delete}, "1<Enter> 2<Enter> y<Enter>",
     {0, 3, 4}, 1, 2, 1, "  Define start 1      end 2" + std::string(23, ' ') + "count=3"},
    {"delete answered N changes nothing", 5, {block_set_start, block_set_end, block_delete},
     "1<Enter> 2<Enter> N<Enter>", first_notes(5), 1, 2, 1, "  Define start 1      end 2"},
    {"delete answered Enter alone changes nothing", 5, {block_set_start, block_set_end, block_delete},
     "1<Enter> 2<Enter> <Enter>", first_notes(5), 1, 2, 1, "  Define start 1      end 2"},
    {"delete with no block changes nothing", 5, {block_delete}, "Y<Enter>", first_notes(5), 0, 0, 0, ""},
    {"insert with no block changes nothing", 5, {block_insert}, "2<Enter>", first_notes(5), 0, 0, 0, ""},
    {"a new start keeps the old length", 5, {block_set_start, block_set_end, block_set_start},
     "2<Enter> 3<Enter> 0<Enter>", first_notes(5), 4, 2, 1, "  Define start 4"},
    {"after a delete the block copies what stands at its indices", 6,
     {block_set_start, block_set_end, block_delete, block_insert}, "1<Enter> 2<Enter> y<Enter> 0<Enter>",
     {0, 3, 4, 5, 3, 4}, 1, 2, 1, "  Define start 1      end 2" + std::string(23, ' ') + "count=6"},
    // Answers that would reach outside the arrays are refused; the song stays.
    {"negative start refused", 5, {block_set_start, block_set_start}, "2<Enter> -3<Enter>", first_notes(5), 2, 0,
     0, "  Start refused: no such note"},
    {"start in an empty song refused", 0, {block_set_start}, "<Enter>", {}, 0, 0, 0,
     "  Start refused: no such note"},
    {"negative end refused", 5, {block_set_end}, "-1<Enter>", first_notes(5), 0, 0, 0,
     "  End refused: no such note"},
    {"end before the start refused", 5, {block_set_start, block_set_end}, "3<Enter> 1<Enter>", first_notes(5), 3,
     0, 0, "  End refused: before the start"},
    {"insertion point below -1 refused", 5, {block_set_start, block_set_end, block_insert},
     "1<Enter> 2<Enter> -2<Enter>", first_notes(5), 1, 2, 1, "  Insert refused: no such note"},
    {"insertion point past the count refused", 5, {block_set_start, block_set_end, block_insert},
     "1<Enter> 2<Enter> 6<Enter>", first_notes(5), 1, 2, 1, "  Insert refused: no such note"},
    // The entry at the count is no note of the song: nothing goes after it,
    // and a block that reaches it is neither copied nor deleted.
    {"insertion point at the count refused", 3, {block_set_start, block_set_end, block_insert},
     "1<Enter> 1<Enter> 3<Enter>", first_notes(3), 1, 1, 1, "  Insert refused: no such note"},
    {"block at the count not inserted", 3, {block_set_start, block_set_end, block_insert},
     "3<Enter> 3<Enter> 1<Enter>", first_notes(3), 3, 1, 1, "  Insert refused: block past end"},
    {"block reaching the count not inserted", 4, {block_set_start, block_set_end, block_insert},
     "2<Enter> 4<Enter> 0<Enter>", first_notes(4), 2, 3, 1, "  Insert refused: block past end"},
    {"block at the count not deleted", 3, {block_set_start, block_set_end, block_delete},
     "3<Enter> 3<Enter> y<Enter>", first_notes(3), 3, 1, 1, "  Delete refused: block past end"},
    {"block left past a shorter song not inserted", 5, {block_set_start, block_set_end, block_delete, block_insert},
     "3<Enter> 4<Enter> y<Enter> <Enter>", first_notes(3), 3, 2, 1,
     "  Insert refused: block past end" + std::string(18, ' ') + "count=3"},
    {"deleting more notes than the song holds refused", 5,
     {block_set_start, block_set_end, block_delete, block_delete, block_delete},
     "1<Enter> 2<Enter> y<Enter> y<Enter> y<Enter>", {0}, 1, 2, 1,
     "  Delete refused: block too long" + std::string(18, ' ') + "count=1"},
};

TEST(Block, CasesAsTheUserAnswers) {
  for (const BlockCase& c : block_cases) {
    SCOPED_TRACE(c.name);
    // All ops run inside the session's program, each reading its answer from the keys typed
    // afterwards.
    Session s(text_profile, [&c] {
      song_of(c.notes);
      for (Op op : c.ops) op();
    });
    s.keys(c.typed);
    // An op still waiting for input would leave the song and block half-changed, and every later
    // check would report that instead of the real fault.
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(song_as_origins(), c.song);
    EXPECT_EQ(song_count, static_cast<int>(c.song.size()));
    EXPECT_EQ(block_start, c.start);
    EXPECT_EQ(block_length, c.length);
    EXPECT_EQ(block_defined, c.defined);
    EXPECT_EQ(insert_after, 0);
    EXPECT_EQ(status_row(s), c.status);
    // Rows 20 and 21 hold the questions; they must be blank once each question is answered or
    // refused.
    EXPECT_EQ(s.row_text(20), "");
    EXPECT_EQ(s.row_text(21), "");
  }
}

TEST(Block, PromptsStandInThePromptAreaUntilAnswered) {
  struct Prompt {
    Op op;
    const char* line20;
    const char* line21;
  };
  const Prompt prompts[] = {
      {block_set_start, "Enter start count for defined block,", "or hit return for last note entered: "},
      {block_set_end, "Enter end count for defined block,", "or hit return for last note entered: "},
      {block_insert, "Enter count after which to insert defined block,", "or hit return for last note entered: "},
      {block_delete, "Do you wish to delete the defined block? (Y/N): ", ""},
  };
  for (const Prompt& p : prompts) {
    SCOPED_TRACE(p.line20);
    // Uses the compact build. A question of one line must leave row 21 fully blank.
    Session s(compact_profile, [&p] {
      song_of(5);
      p.op();
    });
    const std::string line20 = p.line20, line21 = p.line21;
    EXPECT_EQ(s.text_at(20, 5, static_cast<int>(line20.size())), line20);
    EXPECT_EQ(s.text_at(21, 5, static_cast<int>(line21.size())), line21);
    if (line21.empty()) {
      EXPECT_EQ(s.row_text(21), "");
    }
    // The answer is typed right after the question.
    int answer_row = *p.line21 ? 21 : 20;
    EXPECT_EQ(s.cursor_row(), answer_row);
    EXPECT_EQ(s.cursor_col(), 5 + static_cast<int>(std::string(*p.line21 ? p.line21 : p.line20).size()));
    // Enter alone answers all four questions, and answering clears both rows.
    s.keys("<Enter>");
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.row_text(20), "");
    EXPECT_EQ(s.row_text(21), "");
  }
}

// Both answers are written at the same place without blanking it first. Answering end 12 and then
// 3 leaves "end 32" on screen, with 3 over the 1 and the old 2 still standing, while block_end
// holds 3. The length of 4 counts entries 0 to 3.
TEST(Block, EndIsWrittenOverTheOldOneWithoutBlanking) {
  Session s(text_profile, [] {
    song_of(20);
    block_set_end();
    block_set_end();
  });
  s.keys("12<Enter> 3<Enter>");
  EXPECT_EQ(s.text_at(0, 42, 6), "end 32");
  EXPECT_EQ(block_end, 3);
  EXPECT_EQ(block_length, 4);
}

// Blocks and songs that only an earlier, longer song can leave behind.
struct StaleCase {
  // The block fields are written straight into the state with no question asked, because the
  // questions refuse such values. count_after is the count the op must leave.
  const char* name;
  const BuildProfile* profile;
  int notes, start, end, length;
  Op op;
  const char* typed;
  int count_after;
  const char* status;  // at (0, 22)
};

// A 3-note block inserted after the last note: 4092 + 3 gives count 4095, which is accepted, while
// 4093 + 3 = 4096 is refused in the text build. In the compact build 2045 + 3 = 2048 is refused,
// and a block starting at 2047 with length 2 would read entry 2048.
const StaleCase stale_cases[] = {
    {"insert that would pass the text build's capacity", &text_profile, 4093, 0, 2, 3, block_insert, "<Enter>",
     4093, "Insert refused: song is full"},
    {"insert that just reaches the last index", &text_profile, 4092, 0, 2, 3, block_insert, "<Enter>", 4095,
     "Define start 0"},
    {"insert that would pass the compact build's capacity", &compact_profile, 2045, 0, 2, 3, block_insert,
     "<Enter>", 2045, "Insert refused: song is full"},
    {"block reaching past the arrays", &compact_profile, 10, 2047, 2047, 2, block_insert, "<Enter>", 10,
     "Insert refused: block past end"},
    {"delete with a start that would carry notes past the arrays", &compact_profile, 10, 2047, 0, 1, block_delete,
     "y<Enter>", 10, "Delete refused: block too long"},
    {"delete of an old block longer than the song", &compact_profile, 2, 0, 3, 4, block_delete, "y<Enter>", 2,
     "Delete refused: block too long"},
};

TEST(Block, RefusesBlocksLeftOverFromALongerSong) {
  for (const StaleCase& c : stale_cases) {
    SCOPED_TRACE(c.name);
    Session s(*c.profile, [&c] {
      song_of(c.notes);
      block_start = static_cast<int16_t>(c.start);
      block_end = static_cast<int16_t>(c.end);
      block_length = static_cast<int16_t>(c.length);
      block_defined = 1;
      // The status is preset to a definition line. An op that goes through leaves it, and a
      // refusal writes its message over it at (0, 22).
      con_goto(0, 22);
      con_puts("Define start 0");
      c.op();
    });
    s.keys(c.typed);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(song_count, c.count_after);
    EXPECT_EQ(s.text_at(0, 22, static_cast<int>(std::string(c.status).size())), c.status);
    // With the count unchanged, every entry up to the capacity is checked, not only those below
    // the count, so a refused op that wrote past the song still fails.
    if (c.count_after == c.notes) {
      for (int i = 0; i < song_capacity(); ++i) {
        ASSERT_EQ(song_pitch[i], i < c.notes ? 100 + i : 0) << "entry " << i;
      }
    }
  }
}

TEST(Block, TypedAtTheEditorTheSongChangesAndTheStaveStays) {
  Session s(text_profile, [] {
    song_setup();
    editor_run();
  });
  s.keys("t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter>");
  // F5 and + place five notes, each Up moving a row higher, which gives pitches 330 to 494.
  s.keys("<F5> + <Up> + <Up> + <Up> + <Up> +");  // rows 13 up to 9
  ASSERT_EQ(std::vector<uint16_t>(song_pitch, song_pitch + song_count), (std::vector<uint16_t>{330, 349, 392, 440, 494}));
  s.keys("B 1<Enter> E 3<Enter>");
  std::vector<std::string> stave;
  for (int r = 1; r <= 24; ++r) stave.push_back(s.text_at(r, 0, 80));

  // Inserting entries 1-3 after entry 4 changes the arrays but leaves all 24 stave rows and the
  // cursor as they were. Only the count on row 0 moves, from 5 to 8.
  s.keys("<Ins> 4<Enter>");
  const std::vector<uint16_t> expected = {330, 349, 392, 440, 494, 349, 392, 440};
  EXPECT_EQ(std::vector<uint16_t>(song_pitch, song_pitch + song_count), expected);
  EXPECT_EQ(s.text_at(0, 70, 8), "count=8 ");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.text_at(r, 0, 80), stave[static_cast<size_t>(r - 1)]) << "row " << r;
  EXPECT_EQ(s.cursor_row(), 9);
  EXPECT_EQ(s.cursor_col(), 17);  // four notes, a bar line, the fifth note

  s.keys("P D<Enter>");
  const std::vector<Tone> block = {{349, 60}, {392, 60}, {440, 60}};
  // At least eight tones keep end() - 3 inside the vector. Only the last three are compared: the
  // block, at 60 each.
  ASSERT_GE(s.tones().size(), 8u);
  EXPECT_EQ(std::vector<Tone>(s.tones().end() - 3, s.tones().end()), block);

  // Deleting entries 1-3 of the eight closes the song up to 330, 494 and the three copies.
  s.keys("<Del> y<Enter>");
  EXPECT_EQ(std::vector<uint16_t>(song_pitch, song_pitch + song_count), (std::vector<uint16_t>{330, 494, 349, 392, 440}));
  EXPECT_EQ(s.text_at(0, 70, 8), "count=5 ");
  EXPECT_EQ(s.char_at(9, 17), 0xB0);
}

// A refusal answers one question: the next block question takes it off the
// status row, so that what that question writes is not read as part of it.
TEST(Block, ARefusalGoesWhenTheNextBlockQuestionIsAsked) {
  struct Case {
    const char* name;
    int notes;
    const char* keys;
    std::string status;  // row 0 from column 20
  };
  // In the first case start -5 is refused and end 11 is accepted. The status then holds only "end
  // 11" at column 42, so the refusal is gone. Up, F5 and Down ask no block question, so in that
  // case the refusal stays.
  const Case cases[] = {
      {"an end after a refused start", 12, "B -5<Enter> E 11<Enter>", std::string(22, ' ') + "end 11"},
      {"an insertion after a refused one", 5, "B 1<Enter> E 2<Enter> <Ins> 9<Enter> <Ins> 4<Enter>",
       std::string(50, ' ') + "count=7"},
      {"a delete question after a refused end", 5, "B 3<Enter> E 1<Enter> <Del> n<Enter>", ""},
      {"an insertion after a refused deletion", 5,
       "B 1<Enter> E 2<Enter> <Del> y<Enter> <Del> y<Enter> <Del> y<Enter> + + <Ins> <Enter>",
       std::string(50, ' ') + "count=5"},
      {"other keys leave it", 5, "B 3<Enter> E 1<Enter> <Up> <F5> <Down>", "  End refused: before the start"},
      {"an end written over an older end keeps its digits", 20, "E 12<Enter> B -1<Enter> B 2<Enter> E 3<Enter>",
       "  Define start 2      end 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(text_profile, [&c] {
      song_setup();
      song_of(c.notes);
      editor_run();
    });
    // The same setup keys as the editor test come before each case's keys.
    s.keys("t <Enter> <Enter> 4 <Enter> 4 <Enter> 5 <Enter>");
    s.keys(c.keys);
    EXPECT_EQ(status_row(s), c.status);
    EXPECT_EQ(s.row_text(20), "");
    EXPECT_EQ(s.row_text(21), "");
  }
}

TEST(Block, PlaySoundsStartToEndSkippingEmptyEntries) {
  struct PlayCase {
    const char* name;
    int notes, start, end;
    std::vector<Tone> tones;
  };
  // Entry 2 is made a rest, which sounds as pitch 30000 between notes 1 and 3. Playing 4 to 9 in a
  // song of five reaches entries 5 to 9, which are still pitch 0 and are skipped, so only {104,
  // 14} sounds.
  const PlayCase cases[] = {
      {"start to end in order, the rest inaudible", 5, 1, 3, {{101, 11}, {30000, 12}, {103, 13}}},
      {"one note", 5, 4, 4, {{104, 14}}},
      {"start after end", 5, 3, 2, {}},
      {"past the song: empty entries are skipped", 5, 4, 9, {{104, 14}}},
      {"nothing defined in an empty song", 0, 0, 0, {}},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(text_profile, [&c] {
      song_of(c.notes);
      // Only songs long enough to have an entry 2 get the rest.
      if (c.notes > 2) song_pitch[2] = REST_PITCH;
      block_start = static_cast<int16_t>(c.start);
      block_end = static_cast<int16_t>(c.end);
      block_play();
    });
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(s.tones(), c.tones);
  }
}

}  // namespace
