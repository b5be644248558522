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
#include "screen/key_summary.hpp"
#include "screen/stave.hpp"

namespace {

constexpr int16_t START_ROW = STAVE_BOTTOM_LINE_ROW;
constexpr int16_t START_COL = STAVE_FIRST_COL;
// Near the top the cursor keeps clear of the selection indicator.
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

// What the selection keys show where: rows of the indicator by build.
struct IndicatorRows {
  int16_t value;  // the value's name and its note glyph
  int16_t dot;    // "dotted"
};
IndicatorRows indicator_rows() { return build_profile->graphics ? IndicatorRows{1, 0} : IndicatorRows{0, 1}; }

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

bool can_step_right() { return cursor_col < STAVE_LAST_STEP_COL; }

// The console cursor back on the mark's cell.
void goto_mark() { con_goto(cursor_row, cursor_col); }

// After a prompt or the help screen moved the console cursor away.
void redraw_mark() {
  goto_mark();
  stave_move_cursor(cursor_row, cursor_col);
}

void move_mark() { stave_move_cursor(cursor_row, cursor_col); }

void show_count() {
  con_goto(STAVE_COUNT_ROW, STAVE_COUNT_COL);
  con_printf("count=%d ", song_count);
}

void cursor_up() {
  if (cursor_row <= STAVE_HIGHEST_MARK_ROW) {
    cursor_row = START_ROW;
  } else {
    if (cursor_row <= 4 && cursor_col < 10) cursor_col = INDICATOR_CLEAR_COL;
    --cursor_row;
  }
  move_mark();
}

void cursor_down() {
  cursor_row = cursor_row < STAVE_BOTTOM_ROW ? static_cast<int16_t>(cursor_row + 1) : STAVE_TOP_LINE_ROW;
  move_mark();
}

// Whether an entry lies after song_count; at the end of the song's room there is none.
bool entry_ahead() { return song_room_left() > 0 && song_pitch[song_count + 1] != 0; }

void back_one_note() {
  // At the left edge, where earlier notes scrolled off, the view goes back.
  if (cursor_col <= first_col) {
    song_view_back_at_left_edge();
    return;
  }
  --cursor_col;
  // Columns without a note (marks, dots, spacing, bar lines) can put the
  // cursor right of first_col with no note behind it: the count stays at 0.
  if (song_count > 0) {
    --song_count;
    song_changed = 1;  // the song saved ends one note earlier
  }
  measure_fill = 0;
  show_count();
  con_goto(cursor_row, static_cast<int16_t>(cursor_col + 1));
  stave_move_cursor(cursor_row, static_cast<int16_t>(cursor_col + 1));
  stave_move_cursor(cursor_row, cursor_col);
}

void ahead_one_note() {
  if (!entry_ahead()) return;
  // At the right edge the view goes on while entries lie ahead.
  if (!can_step_right()) {
    song_view_ahead_at_right_edge();
    return;
  }
  ++cursor_col;
  ++song_count;
  song_changed = 1;
  measure_fill = 0;
  show_count();
  con_goto(cursor_row, static_cast<int16_t>(cursor_col - 1));
  stave_move_cursor(cursor_row, static_cast<int16_t>(cursor_col - 1));
  stave_move_cursor(cursor_row, cursor_col);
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
  const int16_t r = cursor_row;
  set_key_mark(static_cast<int16_t>(r - 7), sharp, flat);
  set_key_mark(static_cast<int16_t>(r + 7), sharp, flat);
  set_key_mark(r, sharp, flat);
  con_putc(glyph);
  ++cursor_col;
  move_mark();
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
  if (build_profile->graphics) {
    con_goto(1, 1);
    con_clear_window(0, 0, 2, 10);
  } else {
    con_goto(0, 1);
    con_clear_window(0, 0, 0, 10);
  }
  con_puts(v.name);
  show_note_glyph();
  goto_mark();
}

void select_dot() {
  if (!can_step_right()) return;  // the dot needs a column of its own
  sel_dotted = 1;
  if (build_profile->graphics) {
    con_goto(0, 1);
  } else {
    con_goto(1, 1);
    con_clear_eol();
  }
  con_puts("dotted");
  goto_mark();
  con_putc(stave_glyphs().dot);
  ++cursor_col;
  move_mark();
}

void show_modifier(const char* word) {
  con_goto(2, 1);
  con_clear_window(2, 0, 2, 10);
  con_puts(word);
}

void select_accidental(int16_t sharp, int16_t natural, int16_t flat, const char* word) {
  sel_sharp = sharp;
  sel_natural = natural;
  sel_flat = flat;
  show_modifier(word);
  goto_mark();
}

void select_rest() {
  sel_rest = 1;
  upper_glyph = 0;
  show_modifier("rest");
  show_rest_glyph();
  goto_mark();
}

void force_measure_end() {
  measure_fill = measure_ticks;
  --cursor_col;
  stave_advance_column();
}

void draw_divider() {
  if (cursor_col > LAST_DIVIDER_COL) return;
  move_mark();
  stave_draw_divider();
}

void change_octave() {
  ask_octave();
  con_clear_window(19, 1, 20, 78);
  redraw_mark();
}

void change_time_signature() {
  ask_time_signature();
  redraw_mark();
}

void play() {
  con_goto(20, 5);
  con_puts("Do you want to hear the defined block,");
  con_goto(21, 5);
  con_puts("or the entire song so far? (D/S): ");
  char answer = 0;  // a Ctrl-Z stores nothing and plays the song
  prompt_read("%c", &answer);
  prompt_blank_overflow();
  if (answer == 'd' || answer == 'D') {
    block_play();
  } else {
    play_song();
  }
  con_clear_window(20, 1, 21, 78);
  redraw_mark();
}

void show_help() {
  if (!build_profile->has_help) return;
  help_show();
  redraw_mark();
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
    case key::UP: cursor_up(); break;
    case key::DOWN: cursor_down(); break;
    case key::PGUP:
      cursor_row = STAVE_TOP_LINE_ROW;
      move_mark();
      break;
    case key::PGDN:
      cursor_row = START_ROW;
      move_mark();
      break;
    case key::CTRL_LEFT:
      if (cursor_col > first_col) {
        --cursor_col;
        move_mark();
      }
      break;
    case key::CTRL_RIGHT:
      if (!can_step_right()) {
        song_view_scroll_ahead();
      } else if (entry_ahead()) {
        ++cursor_col;
        move_mark();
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
      note_enter(cursor_row);
      stave_advance_column();
      break;
    case ' ': note_hear(); break;
    case 'm': case 'M': force_measure_end(); break;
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

void show_note_glyph() {
  const IndicatorRows rows = indicator_rows();
  con_goto(rows.value, 9);
  con_putc(static_cast<uint8_t>(note_glyph));
  if (build_profile->graphics && upper_glyph != 0) {
    con_goto(0, 9);
    con_putc(static_cast<uint8_t>(upper_glyph));
  }
}

void show_rest_glyph() {
  con_clear_window(0, 9, 0, 9);
  if (build_profile->graphics) con_clear_window(1, 9, 1, 9);
  if (sel_rest == 1) {
    const GlyphSet& glyphs = stave_glyphs();
    // Tested from the whole down; with the 32nd (no flag, no rest of its own)
    // the note glyph stays.
    const int16_t* flags[] = {&sel_whole, &sel_half, &sel_quarter, &sel_eighth, &sel_sixteenth};
    for (int i = 0; i < 5; ++i) {
      if (*flags[i] == 1) {
        note_glyph = glyphs.rest[i];
        break;
      }
    }
  }
  con_goto(2, 9);
  con_putc(static_cast<uint8_t>(note_glyph));
}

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
      cursor_row = START_ROW;
      cursor_col = START_COL;
      // The mark is placed by reading its cell first: the console cursor
      // still stands wherever the set-up questions left it (beside the time
      // signature, on the frame, in the builds without the help line), and
      // nothing may be written there.
      stave_place_cursor(START_ROW, START_COL);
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
