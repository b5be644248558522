// SPDX-License-Identifier: MIT
#include "editor/editor.hpp"

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/prompt.hpp"
#include "editor/song_view.hpp"
#include "editor/undo.hpp"
#include "sound/sound.hpp"
#include "state/song.hpp"
#include "screen/glyphs.hpp"
#include "screen/indicator.hpp"
#include "screen/key_summary.hpp"
#include "screen/prompt_area.hpp"
#include "screen/stave.hpp"
#include "screen/status_row.hpp"

namespace {

constexpr int16_t START_ROW = STAVE_BOTTOM_LINE_ROW;
constexpr int16_t START_COL = STAVE_FIRST_COL;
// Near the top the mark keeps clear of the selection indicator.
constexpr int16_t INDICATOR_CLEAR_COL = STAVE_INDICATOR_LAST_COL + 1;
// Ctrl+Z and Ctrl+Y, as their control codes arrive: undo and redo.
constexpr uint8_t UNDO_KEY = 26;
constexpr uint8_t REDO_KEY = 25;
// Ctrl+O, Ctrl+S and Ctrl+L: open a song, save it, draw the stave from it.
constexpr uint8_t OPEN_KEY = 15;
constexpr uint8_t SAVE_KEY = 19;
constexpr uint8_t REDRAW_KEY = 12;
// A divider needs room after it for a whole entry (a dot, an accidental, the
// note, its spacing column and a bar line, five columns) before the stave
// starts to scroll. Drawn further right, the scroll would carry the entry off
// the note area at once, or put the mark on the divider and the next note
// over it; there the divider keys do nothing.
constexpr int16_t ENTRY_COLS = 5;
constexpr int16_t LAST_DIVIDER_COL = STAVE_SCROLL_FROM_COL - ENTRY_COLS - 1;

struct ValueKey {
  uint8_t key;
  NoteValue value;
  int16_t divisor;  // of whole_ticks
  int16_t* flag;    // none for the 32nd
  const char* name;
};

const ValueKey value_keys[] = {
    {key::F1, VALUE_WHOLE, 1, &sel_whole, "whole"},
    {key::F3, VALUE_HALF, 2, &sel_half, "half"},
    {key::F5, VALUE_QUARTER, 4, &sel_quarter, "quarter"},
    {key::F7, VALUE_EIGHTH, 8, &sel_eighth, "eighth"},
    {key::F9, VALUE_SIXTEENTH, 16, &sel_sixteenth, "16th"},
    {key::SHIFT_F9, VALUE_32ND, 32, nullptr, "32d"},
};

const ValueKey* value_key(uint8_t code) {
  for (const ValueKey& v : value_keys) {
    if (v.key == code) return &v;
  }
  return nullptr;
}

bool can_step_right() { return mark_col < STAVE_LAST_STEP_COL; }

// The console cursor back on the mark's cell.
void goto_mark() { con_goto(mark_row, mark_col); }

void show_count() { status_show_count_stepped(song_count); }

void mark_up() {
  if (mark_row <= STAVE_HIGHEST_MARK_ROW) {
    stave_move_mark(START_ROW, mark_col);
    return;
  }
  int16_t col = mark_col;
  if (mark_row <= STAVE_CLEAR_OF_INDICATOR_ROW && col < STAVE_INDICATOR_LAST_COL) col = INDICATOR_CLEAR_COL;
  stave_move_mark(static_cast<int16_t>(mark_row - 1), col);
}

void mark_down() {
  stave_move_mark(mark_row < STAVE_BOTTOM_ROW ? static_cast<int16_t>(mark_row + 1) : STAVE_TOP_LINE_ROW, mark_col);
}

// Whether an entry lies after song_count; at the end of the song's room there is none.
bool entry_ahead() { return song_room_left() > 0 && song_pitch[song_count + 1] != 0; }

void back_one_note() {
  // At the left edge, where earlier notes scrolled off, the view goes back.
  if (mark_col <= first_col) {
    song_view_back_at_left_edge();
    return;
  }
  // Columns without a note (marks, dots, spacing, bar lines) can put the
  // mark right of first_col with no note behind it: the count stays at 0.
  if (song_count > 0) {
    --song_count;
    song_changed = 1;  // the song saved ends one note earlier
  }
  measure_fill = 0;
  show_count();
  stave_move_mark(mark_row, static_cast<int16_t>(mark_col - 1));
}

void ahead_one_note() {
  if (!entry_ahead()) return;
  // At the right edge the view goes on while entries lie ahead.
  if (!can_step_right()) {
    song_view_ahead_at_right_edge();
    return;
  }
  ++song_count;
  song_changed = 1;
  measure_fill = 0;
  show_count();
  stave_move_mark(mark_row, static_cast<int16_t>(mark_col + 1));
}

// Rows r - 7 and r + 7 hold the same note an octave away; rows outside the
// tables (above row 0) have no mark to set.
void set_key_mark(int16_t row, int16_t sharp, int16_t flat) {
  if (row < 0 || row > 24) return;
  key_sharp[row] = sharp;
  key_flat[row] = flat;
}

void key_signature(int16_t sharp, int16_t flat, uint8_t glyph) {
  if (!can_step_right()) return;
  const int16_t r = mark_row;
  set_key_mark(static_cast<int16_t>(r - 7), sharp, flat);
  set_key_mark(static_cast<int16_t>(r + 7), sharp, flat);
  set_key_mark(r, sharp, flat);
  stave_write_over_mark(glyph);
}

void select_value(const ValueKey& v) {
  const GlyphSet& glyphs = stave_glyphs();
  note_ticks = static_cast<int16_t>(whole_ticks / v.divisor);
  sel_whole = sel_half = sel_quarter = sel_eighth = sel_sixteenth = 0;
  sel_rest = 0;
  if (v.flag != nullptr) *v.flag = 1;
  clear_modifiers();
  note_glyph = glyphs.note[v.value];
  upper_glyph = glyphs.upper[v.value];
  indicator_show_value(v.name);
  goto_mark();
}

void select_dot() {
  if (!can_step_right()) return;  // the dot needs a column of its own
  sel_dotted = 1;
  indicator_show_dotted();
  stave_write_over_mark(stave_glyphs().dot);
}

void select_accidental(int16_t sharp, int16_t natural, int16_t flat, const char* word) {
  sel_sharp = sharp;
  sel_natural = natural;
  sel_flat = flat;
  indicator_show_modifier(word);
  goto_mark();
}

void select_rest() {
  sel_rest = 1;
  upper_glyph = 0;
  indicator_show_modifier("rest");
  show_rest_glyph();
  goto_mark();
}

void draw_divider() {
  if (mark_col > LAST_DIVIDER_COL) return;
  stave_redraw_mark();
  stave_draw_divider();
}

void change_octave() {
  ask_octave();
  prompt_blank(PROMPT_OCTAVE_ROW, PROMPT_OCTAVE_ROW + 1);
  stave_redraw_mark();
}

void change_time_signature() {
  ask_time_signature();
  stave_redraw_mark();
}

void play() {
  prompt_ask(PROMPT_ASK_ROW, "Do you want to hear the defined block,");
  prompt_ask(PROMPT_ASK_NEXT_ROW, "or the entire song so far? (D/S): ");
  char answer = 0;  // a Ctrl-Z stores nothing and plays the song
  prompt_read("%c", &answer);
  prompt_blank_overflow();
  if (answer == 'd' || answer == 'D') {
    block_play();
  } else {
    play_song();
  }
  prompt_blank(PROMPT_ASK_ROW, PROMPT_ASK_NEXT_ROW);
  stave_redraw_mark();
}

void show_help() {
  if (!build_profile->has_help) return;
  help_show();
  stave_redraw_mark();
}

enum class Outcome { stay, quit, start_over };

// The keys that can change the song or the stave: each is a step that undo
// takes back.
bool is_undoable(uint8_t code) {
  switch (code) {
    case '+':
    case 's': case 'S': case 'f': case 'F': case 'n': case 'N':
    case 'm': case 'M':
    case '|': case '\\':
    case 'c': case 'C':
    case key::INS: case key::DEL:
    case 'o': case 'O': case 't': case 'T':
    case key::F2:
    case OPEN_KEY: case REDRAW_KEY: case 'i': case 'I': case 'd': case 'D':
      return true;
    default:
      return false;
  }
}

// One key of the editor, carried out to completion.
Outcome carry_out(uint8_t code) {
  if (const ValueKey* v = value_key(code)) {
    select_value(*v);
    return Outcome::stay;
  }
  const GlyphSet& glyphs = stave_glyphs();
  switch (code) {
    case key::UP: mark_up(); break;
    case key::DOWN: mark_down(); break;
    case key::PGUP: stave_move_mark(STAVE_TOP_LINE_ROW, mark_col); break;
    case key::PGDN: stave_move_mark(START_ROW, mark_col); break;
    case key::CTRL_LEFT:
      if (mark_col > first_col) stave_move_mark(mark_row, static_cast<int16_t>(mark_col - 1));
      break;
    case key::CTRL_RIGHT:
      if (!can_step_right()) {
        song_view_scroll_ahead();
      } else if (entry_ahead()) {
        stave_move_mark(mark_row, static_cast<int16_t>(mark_col + 1));
      }
      break;
    case key::LEFT: back_one_note(); break;
    case key::RIGHT: ahead_one_note(); break;
    case 's': case 'S': key_signature(1, 0, glyphs.key_sharp); break;
    case 'f': case 'F': key_signature(0, 1, glyphs.key_flat); break;
    case 'n': case 'N': key_signature(0, 0, glyphs.key_natural); break;
    case key::F2: select_dot(); break;
    case key::F4: select_accidental(1, 0, 0, "sharp"); break;
    case key::F6: select_accidental(0, 1, 0, "natural"); break;
    case key::F8: select_accidental(0, 0, 1, "flat"); break;
    case key::F10: select_rest(); break;
    case '+':
      note_enter(mark_row);
      stave_advance_column();
      break;
    case ' ': note_hear(); break;
    case 'm': case 'M': stave_bar_at_mark(); break;
    case '|': case '\\': draw_divider(); break;
    case 'o': case 'O': change_octave(); break;
    case 't': case 'T': change_time_signature(); break;
    case 'p': case 'P': play(); break;
    case 'h': case 'H': hear_from_here(); break;
    case 'l': case 'L': hear_in_loop(); break;
    case 'w': case 'W': export_from_editor(); break;
    case 'b': case 'B': block_set_start(); break;
    case 'e': case 'E': block_set_end(); break;
    case key::INS: block_insert(); break;
    case key::DEL: block_delete(); break;
    case 'c': case 'C': stave_clear(); break;
    case '?': case '/': show_help(); break;
    case OPEN_KEY: open_from_editor(); break;
    case SAVE_KEY: save_from_editor(); break;
    case REDRAW_KEY: redraw_from_song(); break;
    case 'i': case 'I': insert_before_mark(); break;
    case 'd': case 'D': delete_under_mark(); break;
    case UNDO_KEY: undo_last_step(); break;
    case REDO_KEY: redo_next_step(); break;
    case 27: return Outcome::start_over;
    case 'q': case 'Q': return Outcome::quit;
    default: break;
  }
  // The status row names the entry the count now names when no key makes it.
  show_entry_note();
  return Outcome::stay;
}

Outcome run_key(uint8_t code) {
  if (!is_undoable(code)) return carry_out(code);
  undo_step_begin();
  const Outcome outcome = carry_out(code);
  undo_step_end();
  return outcome;
}

}  // namespace

void clear_modifiers() {
  sel_sharp = 0;
  sel_natural = 0;
  sel_flat = 0;
  sel_dotted = 0;
}

void editor_run(EditorStart start) {
  // Esc discards the song and starts a fresh editor on a new one; the
  // fresh editor's Q ends them all at once.
  for (;;) {
    if (start == EditorStart::FRESH_STAVE) {
      // The mark is placed by reading its cell first: the console cursor
      // still stands wherever the set-up questions left it (beside the time
      // signature, on the frame, in the builds without the help line), and
      // nothing may be written there.
      stave_place_mark(START_ROW, START_COL);
    }
    start = EditorStart::FRESH_STAVE;  // Esc's new song starts on a fresh stave
    // The history belongs to this run: Esc and Q end it.
    undo_history_clear();
    Outcome outcome = Outcome::stay;
    while (outcome == Outcome::stay) outcome = run_key(con_read_key());
    undo_history_clear();
    if (outcome == Outcome::quit) return;
    song_setup();
  }
}
