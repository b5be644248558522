// SPDX-License-Identifier: MIT
// The stave drawn on the screen model: frame, cursor mark, bar lines,
// dividers, the scroll at the right end and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "console/console.hpp"
#include "state/state.hpp"
#include "screen/stave.hpp"
#include "tests/support/console_fixture.hpp"
#include "tests/support/stave_columns.hpp"

namespace {

// The renderer alone on a fresh console and state, in the text build unless
// a test says otherwise.
class StaveRenderer : public ConsoleFixture {
 protected:
  void SetUp() override {
    build_profile = &text_profile;
    state_clear_all();
    ConsoleFixture::SetUp();
  }
  void TearDown() override {
    build_profile = &text_profile;
    ConsoleFixture::TearDown();
  }
};
using StaveFrame = StaveRenderer;
using StaveMark = StaveRenderer;
using StaveColumns = StaveRenderer;
using StaveAdvance = StaveRenderer;
using StaveScroll = StaveRenderer;
using StaveClear = StaveRenderer;
using StaveDivider = StaveRenderer;

constexpr uint8_t MARK = 0xB0, LINE = 0xC4, VBAR = 0xB3;

// The framed empty stave as it must look, row by row.
std::array<std::string, 25> empty_stave() {
  std::array<std::string, 25> rows;
  for (auto& r : rows) r.assign(80, ' ');
  auto line = [&](int row, char left, char right) {
    rows[static_cast<size_t>(row)][5] = left;
    for (int c = 6; c <= 74; ++c) rows[static_cast<size_t>(row)][static_cast<size_t>(c)] = static_cast<char>(LINE);
    rows[static_cast<size_t>(row)][75] = right;
  };
  line(5, '\xDA', '\xBF');
  line(7, '\xC3', '\xB4');
  line(9, '\xC3', '\xB4');
  line(11, '\xC3', '\xB4');
  line(13, '\xC0', '\xD9');
  for (int row : {6, 8, 10, 12}) {
    rows[static_cast<size_t>(row)][5] = static_cast<char>(VBAR);
    rows[static_cast<size_t>(row)][75] = static_cast<char>(VBAR);
  }
  return rows;
}

void expect_screen(const std::array<std::string, 25>& rows) {
  for (int r = 0; r < 25; ++r) {
    std::string row;
    for (const Cell& cell : con_screen().cells[static_cast<size_t>(r)]) row.push_back(static_cast<char>(cell.ch));
    EXPECT_EQ(row, rows[static_cast<size_t>(r)]) << "row " << r;
  }
}

// An empty column with a bar line: lines 5 and 13 run through it.
std::string bar_column() {
  std::string text = empty_column();
  for (int r = 6; r <= 12; ++r) text[static_cast<size_t>(r - 1)] = static_cast<char>(VBAR);
  return text;
}

// A column of its own letter on every row 1-17, so a test can follow where
// each column travels.
void fill_column(int16_t c, char letter) {
  for (int16_t r = 1; r <= 17; ++r) {
    con_goto(r, c);
    con_putc(static_cast<uint8_t>(letter));
  }
}

// A fresh stave with the mark at (row, col), as the editor starts it.
void fresh_stave(int16_t row, int16_t col) {
  stave_draw_frame();
  first_col = 6;
  mark_row = row;
  mark_col = col;
  under_mark = ' ';
  con_goto(row, col);
  stave_place_mark(row, col);
}

TEST_F(StaveFrame, EmptyStaveCellByCell) {
  con_goto(3, 3);
  con_puts("left over");
  stave_draw_frame();
  expect_screen(empty_stave());
}

TEST_F(StaveFrame, TemplateHoldsTheFiveLines) {
  for (int r = 0; r <= 17; ++r) {
    bool line = r == 5 || r == 7 || r == 9 || r == 11 || r == 13;
    EXPECT_EQ(stave_template[r], line ? LINE : ' ') << "row " << r;
  }
}

TEST_F(StaveMark, MoveRestoresTheMarksCellAndSavesTheNewOne) {
  fresh_stave(13, 6);  // mark on the bottom line
  stave_move_mark(12, 6);
  EXPECT_EQ(ch(13, 6), LINE);
  EXPECT_EQ(ch(12, 6), MARK);
  EXPECT_EQ(under_mark, ' ');
  EXPECT_EQ(cursor().first, 12);
  EXPECT_EQ(cursor().second, 6);
}

TEST_F(StaveMark, MoveGivesTheMarksCellBackWhereverTheConsoleCursorStands) {
  // A prompt or the status row took the console cursor away; the mark's
  // own cell gets its character back, nothing is written where the console
  // cursor stood.
  fresh_stave(13, 6);
  con_goto(20, 40);
  con_putc('x');
  con_goto(20, 40);
  stave_move_mark(12, 7);
  EXPECT_EQ(ch(13, 6), LINE);
  EXPECT_EQ(ch(12, 7), MARK);
  EXPECT_EQ(ch(20, 40), 'x');
  EXPECT_EQ(mark_row, 12);
  EXPECT_EQ(mark_col, 7);
  EXPECT_EQ(cursor().first, 12);
  EXPECT_EQ(cursor().second, 7);
  // Drawn again where it stands, as after a prompt: nothing else changes.
  con_goto(20, 40);
  stave_redraw_mark();
  EXPECT_EQ(ch(12, 7), MARK);
  EXPECT_EQ(ch(20, 40), 'x');
  EXPECT_EQ(under_mark, ' ');
}

TEST_F(StaveMark, CharacterWrittenOverTheMarkStaysWhenTheMarkStepsRight) {
  fresh_stave(9, 20);
  con_goto(0, 70);  // wherever the console cursor stands
  stave_write_over_mark('#');
  EXPECT_EQ(ch(9, 20), '#');
  EXPECT_EQ(ch(9, 21), MARK);
  EXPECT_EQ(under_mark, LINE);
  EXPECT_EQ(cursor().second, 21);
}

TEST_F(StaveMark, PlaceKeepsTheOldMarkAndReadsABlankCellAsASpace) {
  fresh_stave(13, 6);
  con_goto(3, 30);
  con_putc(0);  // a cell holding 0 reads back as a space
  stave_place_mark(3, 30);
  EXPECT_EQ(ch(13, 6), MARK);
  EXPECT_EQ(ch(3, 30), MARK);
  EXPECT_EQ(under_mark, ' ');
}

TEST_F(StaveColumns, EraseWritesTheTemplateFromTheTopRowDown) {
  stave_draw_frame();
  fill_column(30, 'x');
  fill_column(31, 'x');
  stave_erase_column(30, 1);
  stave_erase_column(31, 2);
  EXPECT_EQ(column(30), empty_column());
  EXPECT_EQ(column(31), "x" + empty_column(2));
}

TEST_F(StaveAdvance, StepsOneColumnWhileTheMeasureIsOpen) {
  fresh_stave(11, 20);
  measure_ticks = 240;
  measure_fill = 60;
  stave_advance_column();
  EXPECT_EQ(mark_col, 21);
  EXPECT_EQ(ch(11, 21), MARK);
  EXPECT_EQ(ch(11, 20), MARK);  // the mark left behind is the caller's to erase
  EXPECT_EQ(measure_fill, 60);
}

TEST_F(StaveAdvance, FullMeasureDrawsABarLineThenStepsPastIt) {
  fresh_stave(11, 20);
  measure_ticks = 240;
  measure_fill = 300;
  stave_advance_column();
  EXPECT_EQ(column(20), empty_column());  // the mark's cell was given back
  EXPECT_EQ(column(21), bar_column());
  EXPECT_EQ(mark_col, 22);
  EXPECT_EQ(ch(11, 22), MARK);
  EXPECT_EQ(under_mark, LINE);
  EXPECT_EQ(measure_fill, 0);
}

// The note area from column 6 filled with letters a, b, c, ... so each
// column can be followed through the scroll.
void lettered_area(int16_t last_col) {
  for (int16_t c = 6; c <= last_col; ++c) fill_column(c, static_cast<char>('A' + (c - 6) % 26));
}

char letter_of(int c) { return static_cast<char>('A' + (c - 6) % 26); }

// The advance after a note at note_col, the cursor on the spacing column
// after it, in a measure still open.
void advance_after_a_note_at(int16_t note_col) {
  first_col = 6;
  mark_row = 11;
  mark_col = static_cast<int16_t>(note_col + 1);
  under_mark = LINE;
  con_goto(11, mark_col);
  measure_ticks = 240;
  measure_fill = 60;
  stave_advance_column();
}

TEST_F(StaveScroll, OpenMeasureAtTheRightScrollsByTheColumnsTheMarkWouldPass) {
  stave_draw_frame();
  lettered_area(72);  // a note at 72; the cursor on the spacing column after it
  con_goto(1, 0);
  con_puts("dotted");  // row 1 of the indicator
  con_goto(5, 75);
  con_putc('z');  // the right end is redrawn by the scroll
  advance_after_a_note_at(72);
  // The next note would go to 74: the area moves two columns, and the note
  // stands at 70 with its spacing column, 71, before the mark.
  for (int c = 6; c <= 70; ++c) EXPECT_EQ(ch(11, c), letter_of(c + 2)) << "column " << c;
  EXPECT_EQ(ch(3, 6), letter_of(8));  // column 6 took column 8's contents
  EXPECT_EQ(column(71), empty_column());
  EXPECT_EQ(ch(11, 72), MARK);
  EXPECT_EQ(under_mark, LINE);
  EXPECT_EQ(column(73), empty_column());
  EXPECT_EQ(column(74), empty_column());
  std::string right_end;
  for (int r = 5; r <= 13; ++r) right_end.push_back(static_cast<char>(ch(r, 75)));
  EXPECT_EQ(right_end, "\xBF\xB3\xB4\xB3\xB4\xB3\xB4\xB3\xD9");
  // Row 1 of columns 0-10 never moves; from column 11 on it does, and what
  // column 11 held is dropped there at each scroll.
  EXPECT_EQ(text(1, 0, 11), "dottedABCDE");
  EXPECT_EQ(ch(1, 11), letter_of(13));
  EXPECT_EQ(ch(1, 12), letter_of(14));
  EXPECT_EQ(mark_col, 72);
  EXPECT_EQ(measure_fill, 60);
  EXPECT_EQ(cursor().first, 11);
  EXPECT_EQ(cursor().second, 72);
}

// Near the right end the mark goes where the unscrolled stave would have it,
// up to column 72; the area scrolls by what it would pass, so the spacing
// is the same on every row, the bar line's included.
TEST_F(StaveScroll, TheScrolledStaveKeepsTheSpacingOnEveryRow) {
  struct Case {
    int16_t note_col;  // the note just entered; the cursor on the column after it
    bool full;         // the measure is full: a bar line follows
    int scrolls;
  };
  const Case cases[] = {
      {69, false, 0}, {70, false, 0}, {71, false, 1}, {72, false, 2},
      {69, true, 0},  {70, true, 1},  {71, true, 2},  {72, true, 3},
  };
  for (const Case& c : cases) {
    for (int16_t row : {2, 3, 5, 6, 11, 13, 14, 17}) {
      SCOPED_TRACE("note at " + std::to_string(c.note_col) + (c.full ? ", measure full" : "") + ", row " +
                   std::to_string(row));
      con_reset();
      state_clear_all();
      stave_draw_frame();
      lettered_area(static_cast<int16_t>(c.note_col - 2));
      // The note and the empty column after it, as note entry leaves them.
      for (int16_t col : {c.note_col, static_cast<int16_t>(c.note_col + 1)}) stave_erase_column(col, 2);
      con_goto(row, c.note_col);
      con_putc('*');
      first_col = 6;
      mark_row = row;
      mark_col = static_cast<int16_t>(c.note_col + 1);
      under_mark = stave_template[row];
      con_goto(row, mark_col);
      measure_ticks = 60;
      measure_fill = c.full ? 60 : 30;
      stave_advance_column();
      const int note = c.note_col - c.scrolls;
      EXPECT_EQ(ch(row, note), '*');
      EXPECT_EQ(column(note + 1), empty_column());
      if (c.full) {
        EXPECT_EQ(column(note + 2), bar_column());
      }
      const int mark = note + (c.full ? 3 : 2);
      EXPECT_EQ(mark, std::min(72, c.note_col + (c.full ? 3 : 2)));
      EXPECT_EQ(mark_col, mark);
      EXPECT_EQ(ch(row, mark), MARK);
      EXPECT_EQ(under_mark, stave_template[row]);
      EXPECT_EQ(ch(3, note - 2), letter_of(c.note_col - 2));
      for (int col = mark + 1; col <= 74; ++col) EXPECT_EQ(column(col), empty_column()) << "column " << col;
      EXPECT_EQ(measure_fill, c.full ? 0 : 30);
    }
  }
}

TEST_F(StaveScroll, RowOneMovesRightOfTheIndicatorOnly) {
  stave_draw_frame();
  for (int16_t c = 0; c <= 13; ++c) {
    con_goto(1, c);
    con_putc(static_cast<uint8_t>('a' + c));
    con_goto(2, c);
    con_putc(static_cast<uint8_t>('A' + c));
  }
  first_col = 0;
  mark_row = 9;
  mark_col = 40;
  stave_scroll_left();
  // Row 2 moves all the way to column 0; row 1 only from column 11 on, and
  // what column 11 held is dropped there.
  EXPECT_EQ(text(2, 0, 14), "BCDEFGHIJKLMN ");
  EXPECT_EQ(text(1, 0, 14), "abcdefghijkmn ");
  // At first_col 0 the keep column is the cursor's own.
  EXPECT_EQ(mark_col, 40);
}

TEST_F(StaveScroll, NothingLeftOfFirstColMoves) {
  stave_draw_frame();
  lettered_area(40);
  first_col = 21;
  mark_row = 13;
  mark_col = 75;  // 71 and beyond keep the mark at 72
  stave_scroll_left();
  for (int c = 6; c <= 20; ++c) EXPECT_EQ(ch(8, c), letter_of(c)) << "column " << c;
  for (int c = 21; c <= 39; ++c) EXPECT_EQ(ch(8, c), letter_of(c + 1)) << "column " << c;
  EXPECT_EQ(column(40), empty_column());
  EXPECT_EQ(mark_col, 72);
  EXPECT_EQ(ch(13, 72), MARK);
}

TEST_F(StaveClear, EmptiesTheNoteAreaAndPutsTheMarkOnTheBottomLineAtFirstCol) {
  stave_draw_frame();
  con_goto(1, 1);
  con_puts("dotted");
  lettered_area(74);
  first_col = 8;
  mark_row = 4;
  mark_col = 30;
  stave_clear();
  EXPECT_EQ(text(1, 0, 11), " dotteABCD ");  // row 1 is kept left of column 10
  EXPECT_EQ(column(6), std::string(17, 'A'));      // left of first_col stays
  EXPECT_EQ(column(7), std::string(17, 'B'));
  EXPECT_EQ(column(8, 2).substr(0, 11), empty_column(2).substr(0, 11));  // rows 2-12; the mark is on 13
  EXPECT_EQ(ch(1, 8), 'C');
  EXPECT_EQ(column(9, 2), empty_column(2));
  for (int c = 10; c <= 74; ++c) EXPECT_EQ(column(c), empty_column()) << "column " << c;
  EXPECT_EQ(ch(13, 8), MARK);
  EXPECT_EQ(mark_row, 13);
  EXPECT_EQ(mark_col, 8);
  EXPECT_EQ(under_mark, LINE);
}

TEST_F(StaveDivider, CoversAllFiveLinesAndMovesFirstCol) {
  fresh_stave(9, 20);
  stave_draw_divider();
  std::string divider = empty_column();
  for (int r = 5; r <= 13; ++r) divider[static_cast<size_t>(r - 1)] = static_cast<char>(VBAR);
  EXPECT_EQ(column(20), divider);
  EXPECT_EQ(mark_col, 21);
  EXPECT_EQ(first_col, 21);
  EXPECT_EQ(ch(9, 21), MARK);
}

TEST_F(StaveScroll, GraphicsBuildMovesTheSameCells) {
  build_profile = &graphics_profile;
  stave_draw_frame();
  lettered_area(72);
  advance_after_a_note_at(72);
  EXPECT_EQ(ch(4, 6), letter_of(8));
  EXPECT_EQ(ch(4, 70), letter_of(72));
  EXPECT_EQ(ch(11, 72), MARK);
}

}  // namespace
