// SPDX-License-Identifier: MIT
#pragma once
// The status row of the editor screen, row 0 right of the selection
// indicator: the block field and the count of entries.
#include <string>

// "count=N" after an entry or a block change.
void status_show_count(int count);
// "count=N " after Left or Right: the blank after it takes away the digit a
// shorter number would leave.
void status_show_count_stepped(int count);
// "count=N " with the count's field blanked to the row's end first: for a
// stave drawn anew, whose count may be shorter by any number of digits.
void status_show_count_anew(int count);
// "count=N" while H or L plays, the count's field blanked to the row's end
// first.
void status_show_count_playing(int index);

// The block field blanked.
void status_block_clear();
// A refused block answer, in place of what the field held.
void status_block_refusal(const char* message);
// "Define start N", in place of what the field held.
void status_block_start(int start);
// "end N" beside the start; not blanked first, so a shorter number leaves
// the old trailing digits.
void status_block_end(int end);

// The exact pitch and length of the entry under the mark, or the field
// blanked for "".
void status_entry_note(const std::string& text);
