// SPDX-License-Identifier: MIT
#pragma once
// Where the stave stands on the editor screen: its rows and columns, named
// once for the renderer and the editor alike.
//
//   row 0        the selection indicator (columns 0-10) and the count
//   rows 1-17    the stave area: notes from row 2 (the mark's highest) to
//                row 17, stems and flags a row above their heads
//   rows 5-13    the frame, its five lines on the odd rows
//   rows 18-22   the set-up questions and the editor's prompts
#include <cstdint>

inline constexpr int16_t STAVE_TOP_ROW = 1;           // highest row the stave area draws
inline constexpr int16_t STAVE_HIGHEST_MARK_ROW = 2;  // highest row the mark and an entry reach
inline constexpr int16_t STAVE_TOP_LINE_ROW = 5;      // the top line
inline constexpr int16_t STAVE_MIDDLE_LINE_ROW = 9;   // the time signature's rule
inline constexpr int16_t STAVE_BOTTOM_LINE_ROW = 13;  // the bottom line, where the mark starts
inline constexpr int16_t STAVE_BOTTOM_ROW = 17;       // lowest row of the stave area

inline constexpr int16_t STAVE_CLEF_COL = 1;        // BASS, letter by letter beside the spaces
inline constexpr int16_t STAVE_SIGNATURE_COL = 3;   // the time signature, across the middle line
inline constexpr int16_t STAVE_FRAME_LEFT_COL = 5;
inline constexpr int16_t STAVE_FIRST_COL = 6;       // first column of the note area
// A scroll asked for with the mark left of 71 keeps it in its column; from
// 71 on the mark stands at 72.
inline constexpr int16_t STAVE_SCROLL_FROM_COL = 70;
// Where the mark stands while the stave scrolls: an advance that would take
// it further scrolls the note area instead, by the columns it would pass.
inline constexpr int16_t STAVE_SCROLL_KEEP_COL = 72;
inline constexpr int16_t STAVE_LAST_COL = 74;       // last column of the note area
inline constexpr int16_t STAVE_FRAME_RIGHT_COL = 75;  // the right end, redrawn at each scroll
// The keys that step the mark right stop at the note area's last column:
// a key mark or a dot written further right would stand on the frame's right
// end, or behind it.
inline constexpr int16_t STAVE_LAST_STEP_COL = STAVE_LAST_COL;

// Row 1 of columns 0-10 belongs to the selection indicator, not the stave.
inline constexpr int16_t STAVE_INDICATOR_LAST_COL = 10;

// The editor's count of entries, "count=N", on row 0.
inline constexpr int16_t STAVE_COUNT_ROW = 0;
inline constexpr int16_t STAVE_COUNT_COL = 70;
