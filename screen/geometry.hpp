// SPDX-License-Identifier: MIT
#pragma once
// The editor screen, region by region: every row and column of it is named
// here once. Each region has one file of screen/ that writes it, and no
// other file writes a row or column of the editor screen.
//
//   rows 0-2, columns 0-10   the selection indicator         indicator.hpp
//   row 0 from column 11     the status row: "No sound", the  status_row.hpp
//                            block field and the count
//   rows 1-17                the stave area: notes from row   stave.hpp
//                            2 (the mark's highest) to row
//                            17, stems and flags a row above
//                            their heads; rows 5-13 the
//                            frame, its five lines on the
//                            odd rows
//   rows 18-22               the prompt area: the set-up      prompt_area.hpp
//                            questions and the editor's
//                            prompts and messages
//   row 23                   "Hit ? for help"                 key_summary.hpp
#include <cstdint>

// --- The stave area --------------------------------------------------------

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
// Moving up from this row or above, the mark leaves the columns left of the
// indicator's last one for the column after it.
inline constexpr int16_t STAVE_CLEAR_OF_INDICATOR_ROW = 4;

// --- The selection indicator -----------------------------------------------

inline constexpr int16_t INDICATOR_TOP_ROW = 0;
inline constexpr int16_t INDICATOR_BOTTOM_ROW = 2;
inline constexpr int16_t INDICATOR_LEFT_COL = 0;
inline constexpr int16_t INDICATOR_RIGHT_COL = STAVE_INDICATOR_LAST_COL;
inline constexpr int16_t INDICATOR_TEXT_COL = 1;   // the value's name, "dotted", the modifier's word
inline constexpr int16_t INDICATOR_GLYPH_COL = 9;  // the note glyph, the rest glyph, the upper glyph
// The modifier's row, in every build: "sharp", "natural", "flat", "rest".
inline constexpr int16_t INDICATOR_MODIFIER_ROW = 2;

// --- The status row --------------------------------------------------------

inline constexpr int16_t STATUS_ROW = 0;
// "No sound", once in a run, when the speaker has no sound device: between
// the selection indicator and the block field, where nothing else is drawn.
inline constexpr int16_t STATUS_SOUND_COL = 12;
// The block field: "Define start N", "end N" and the block's refusals.
inline constexpr int16_t STATUS_BLOCK_LEFT_COL = 20;
inline constexpr int16_t STATUS_BLOCK_TEXT_COL = 22;
inline constexpr int16_t STATUS_BLOCK_END_COL = 42;  // "end N", beside the start
inline constexpr int16_t STATUS_BLOCK_RIGHT_COL = 55;
// The exact pitch and length of an entry no key makes, while the mark stands on it.
inline constexpr int16_t STATUS_ENTRY_NOTE_COL = 56;
// The editor's count of entries, "count=N", to the row's end.
inline constexpr int16_t STATUS_COUNT_COL = 70;

// --- The prompt area -------------------------------------------------------

inline constexpr int16_t PROMPT_TOP_ROW = 18;
inline constexpr int16_t PROMPT_BOTTOM_ROW = 22;
inline constexpr int16_t PROMPT_TEXT_COL = 5;  // where every question and message starts
// The editor's keys blank their prompt rows from column 1 to column 78.
inline constexpr int16_t PROMPT_BLANK_LEFT_COL = 1;
inline constexpr int16_t PROMPT_BLANK_RIGHT_COL = 78;
// The set-up questions, one a row in the order asked (O and T ask theirs again).
inline constexpr int16_t PROMPT_CLEF_ROW = 18;
inline constexpr int16_t PROMPT_OCTAVE_ROW = 19;
inline constexpr int16_t PROMPT_BEATS_ROW = 20;
inline constexpr int16_t PROMPT_WHOLE_ROW = 21;
inline constexpr int16_t PROMPT_TEMPO_ROW = 22;
// The questions of P and of the block keys, on two lines.
inline constexpr int16_t PROMPT_ASK_ROW = 20;
inline constexpr int16_t PROMPT_ASK_NEXT_ROW = 21;
// The one-line questions that take a name (W's export, the song to open or
// save as), and the rows below it where what became of it is told: from the
// message row to the area's end.
inline constexpr int16_t PROMPT_QUESTION_ROW = 19;
inline constexpr int16_t PROMPT_MESSAGE_ROW = 20;

// --- Below the prompt area -------------------------------------------------

// "Hit ? for help", which the time-signature question leaves in the build
// with the key summary.
inline constexpr int16_t HELP_HINT_ROW = 23;
inline constexpr int16_t HELP_HINT_COL = 33;
