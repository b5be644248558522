// SPDX-License-Identifier: MIT
// The defined block: a run of notes, by index, that can be heard, copied
// after another note or deleted. The block works on the song arrays only; the
// stave is a record of what was typed and is not redrawn.
#include <algorithm>
#include <cstdint>

#include "console/console.hpp"
#include "console/prompt.hpp"
#include "editor/editor.hpp"
#include "sound/sound.hpp"
#include "state/song.hpp"
#include "screen/prompt_area.hpp"
#include "screen/stave.hpp"
#include "screen/status_row.hpp"

namespace {

// Answers that would reach outside the song arrays, or take the count outside
// 0 to N - 1, are refused with one of these on the status row; the song and
// the block stay as they were.
constexpr const char* REFUSE_START = "Start refused: no such note";
constexpr const char* REFUSE_END = "End refused: no such note";
constexpr const char* REFUSE_END_BEFORE_START = "End refused: before the start";
constexpr const char* REFUSE_INSERT_POINT = "Insert refused: no such note";
constexpr const char* REFUSE_INSERT_FULL = "Insert refused: song is full";
constexpr const char* REFUSE_INSERT_BLOCK = "Insert refused: block past end";
constexpr const char* REFUSE_DELETE = "Delete refused: block too long";
constexpr const char* REFUSE_DELETE_BLOCK = "Delete refused: block past end";

// In the block field of the status row.
void show_refusal(const char* message) {
  status_block_refusal(message);
  block_refusal_shown = 1;
}

// A refusal belongs to the answer it refused: the next block question takes
// it off the status row, so that what that question writes there is not read
// as part of it. Nothing else is blanked: the status texts keep their ways.
void clear_refusal() {
  if (block_refusal_shown == 0) return;
  status_block_clear();
  block_refusal_shown = 0;
}

void ask(const char* first_line, const char* second_line) {
  clear_refusal();
  prompt_ask(PROMPT_ASK_ROW, first_line);
  prompt_ask(PROMPT_ASK_NEXT_ROW, second_line);
}

void blank_prompt() { prompt_blank(PROMPT_ASK_ROW, PROMPT_ASK_NEXT_ROW); }

// 0 and anything past the song mean the last note entered.
int16_t default_to_last_note(int16_t answer) {
  if (answer == 0 || answer > song_count) return static_cast<int16_t>(song_count - 1);
  return answer;
}

// The last index of the song's room in this build.
int last_index() { return song_room(); }

// Whether the notes first ... first + length - 1 are all notes of the song.
// A start equal to the count is taken as an answer, but it names the empty
// entry after the last note (or one the Left arrow has left behind): copied
// or deleted, it would put an empty entry into the song, where playing
// stops, or take away a note outside the block.
bool inside_song(int first, int length) { return first >= 0 && length > 0 && first + length <= song_count; }

}  // namespace

void status_notice(const std::string& text) {
  show_refusal(text.c_str());
  con_goto(mark_row, mark_col);
}

void status_notice_clear() {
  clear_refusal();
  con_goto(mark_row, mark_col);
}

void block_set_start() {
  ask("Enter start count for defined block,", "or hit return for last note entered: ");
  int16_t answer = block_start;  // Enter alone keeps the earlier start
  prompt_read("%d", &answer);
  prompt_blank_overflow();
  answer = default_to_last_note(answer);
  if (answer < 0) {
    show_refusal(REFUSE_START);
  } else {
    block_start = answer;
    status_block_start(block_start);
  }
  blank_prompt();
  stave_redraw_mark();
}

void block_set_end() {
  ask("Enter end count for defined block,", "or hit return for last note entered: ");
  int16_t answer = block_end;  // Enter alone keeps the earlier end
  prompt_read("%d", &answer);
  prompt_blank_overflow();
  answer = default_to_last_note(answer);
  int length = answer + 1 - block_start;
  if (answer < 0) {
    show_refusal(REFUSE_END);
  } else if (length <= 0) {
    show_refusal(REFUSE_END_BEFORE_START);
  } else {
    block_end = answer;
    status_block_end(block_end);
    block_defined = 1;
    block_length = static_cast<int16_t>(length);
  }
  blank_prompt();
  stave_redraw_mark();
}

void block_insert() {
  ask("Enter count after which to insert defined block,", "or hit return for last note entered: ");
  prompt_read("%d", &insert_after);
  prompt_blank_overflow();
  if (insert_after == 0) insert_after = static_cast<int16_t>(song_count - 1);
  if (block_defined != 0) {
    // The start may have moved since the length was taken, and the song may
    // have shrunk under an old block: check every index the copy touches.
    int length = block_length;
    // After the last note at most: a point further on would leave an
    // empty entry in the song before the copy.
    if (insert_after < -1 || insert_after > song_count - 1) {
      show_refusal(REFUSE_INSERT_POINT);
    } else if (!inside_song(block_start, length)) {
      show_refusal(REFUSE_INSERT_BLOCK);
    } else if (length > song_room_left()) {
      show_refusal(REFUSE_INSERT_FULL);
    } else {
      // The block as it stands before the gap opens: it may lie above the
      // insertion point and move with the gap.
      uint16_t pitch[SONG_CAPACITY_MAX];
      uint16_t duration[SONG_CAPACITY_MAX];
      for (int i = 0; i < length; ++i) {
        pitch[i] = song_pitch[block_start + i];
        duration[i] = song_duration[block_start + i];
      }
      for (int i = song_count - 1; i > insert_after; --i) {
        song_pitch[i + length] = song_pitch[i];
        song_duration[i + length] = song_duration[i];
      }
      for (int i = 0; i < length; ++i) {
        song_pitch[insert_after + 1 + i] = pitch[i];
        song_duration[insert_after + 1 + i] = duration[i];
      }
      song_count = static_cast<int16_t>(song_count + length);
      song_changed = 1;
      status_show_count(song_count);
    }
  }
  blank_prompt();
  insert_after = 0;  // so that Enter alone next time means the last note again
  stave_redraw_mark();
}

void block_delete() {
  clear_refusal();
  prompt_ask(PROMPT_ASK_ROW, "Do you wish to delete the defined block? (Y/N): ");
  char answer = 0;
  prompt_read("%c", &answer);
  prompt_blank_overflow();
  if ((answer == 'y' || answer == 'Y') && block_defined != 0) {
    int length = block_length;
    // The notes after the block close up from block_start on; with a start
    // moved since the end was set, that can reach beyond the old end.
    int moved = song_count - 1 - block_end;
    int last_written = block_start + moved - 1;
    if (length <= 0 || length > song_count || block_start < 0 || block_end < -1 || last_written > last_index()) {
      show_refusal(REFUSE_DELETE);
    } else if (!inside_song(block_start, length) || block_end >= song_count) {
      show_refusal(REFUSE_DELETE_BLOCK);
    } else {
      for (int i = 0; i < moved; ++i) {
        song_pitch[block_start + i] = song_pitch[block_end + 1 + i];
        song_duration[block_start + i] = song_duration[block_end + 1 + i];
      }
      // The places the song has left hold no copies of its notes: the stave
      // drawn from the song, Right and a save find no entries ahead there.
      for (int i = std::max(song_count - length, block_start + moved); i < song_count; ++i) {
        song_pitch[i] = 0;
        song_duration[i] = 0;
      }
      song_count = static_cast<int16_t>(song_count - length);
      song_changed = 1;
      status_show_count(song_count);
    }
  }
  blank_prompt();
  stave_redraw_mark();
}

void block_play() {
  int first = block_start < 0 ? 0 : block_start;
  int last = block_end > last_index() ? last_index() : block_end;
  for (int i = first; i <= last; ++i) {
    // An entry never written has no frequency to sound.
    if (song_pitch[i] == 0) continue;
    if (!play_tone_of_playback(song_pitch[i], song_duration[i])) return;
  }
}
