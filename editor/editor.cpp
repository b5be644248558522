// SPDX-License-Identifier: MIT
#include "editor/editor.hpp"

#include <ctime>
#include <iterator>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/prompt.hpp"
#include "editor/key_table.hpp"
#include "editor/song_view.hpp"
#include "editor/undo.hpp"
#include "songfile/recovery.hpp"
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
// Said in the new editor while the song Esc discarded can be brought back.
constexpr const char* DISCARDED_NOTICE = "Ctrl+Z brings back discarded song";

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
  song_view_begin_at_mark();
}

void clear_stave() {
  stave_clear();
  song_view_begin_at_mark();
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
  help_show(editor_key_summary());
  stave_redraw_mark();
}

void value(uint8_t code) { select_value(*value_key(code)); }

void step_left() {
  if (mark_col > first_col) stave_move_mark(mark_row, static_cast<int16_t>(mark_col - 1));
}

void step_right() {
  if (!can_step_right()) {
    song_view_scroll_ahead();
  } else if (entry_ahead()) {
    stave_move_mark(mark_row, static_cast<int16_t>(mark_col + 1));
  }
}

// Alt+Left and Alt+Right: one entry back or ahead, the mark on its column.
void one_entry_back() {
  if (song_count > 0) song_view_go_to_entry(static_cast<int16_t>(song_count - 1));
}

void one_entry_ahead() {
  if (song_count < song_written_end()) song_view_go_to_entry(static_cast<int16_t>(song_count + 1));
}

void enter_note() {
  note_enter(mark_row);
  stave_advance_column();
}

// Where each key's line stands in the key summary (screen/key_summary.cpp
// draws the headings and the closing line between them). The keys added
// since the summary was first laid out take the places it left blank: rows
// 2 and 10, row 17 right of Alt+Z, row 23 either side of the closing line
// and row 24 under it. A line may speak for two keys (F9's, Ctrl+O's,
// Alt+left/right's, Home/End's).
KeySummaryLine at(int16_t row, int16_t col, const char* text) { return KeySummaryLine{row, col, text}; }

// clang-format off
const EditorKey keys[] = {
    // key                 action                                              undo   summary line
    {{'s', 'S'},           [] { key_signature(1, 0, stave_glyphs().key_sharp); }, KeyOutcome::STAY, true,  at(1, 0, "S - set sharp (key)")},
    {{'f', 'F'},           [] { key_signature(0, 1, stave_glyphs().key_flat); },  KeyOutcome::STAY, true,  at(1, 31, "F - set flat (key)")},
    {{'n', 'N'},           [] { key_signature(0, 0, stave_glyphs().key_natural); }, KeyOutcome::STAY, true, at(1, 58, "N - set natural (key)")},
    {{UNDO_KEY},           [] { undo_last_step(); },                            KeyOutcome::STAY, false, at(2, 0, "Ctrl+Z - undo")},
    {{REDO_KEY},           [] { redo_next_step(); },                            KeyOutcome::STAY, false, at(2, 31, "Ctrl+Y - redo")},
    {{REDRAW_KEY},         redraw_from_song,                                    KeyOutcome::STAY, true,  at(24, 3, "Ctrl+L - draw stave from song")},
    {{key::UP},            mark_up,                                             KeyOutcome::STAY, false, at(5, 0, "up arrow - up a step")},
    {{key::F1},            [] { value(key::F1); },                              KeyOutcome::STAY, false, at(5, 36, "F1 - whole")},
    {{key::F2},            select_dot,                                          KeyOutcome::STAY, true,  at(5, 65, "F2 - dotted")},
    {{key::DOWN},          mark_down,                                           KeyOutcome::STAY, false, at(6, 0, "dn arrow - down a step")},
    {{key::F3},            [] { value(key::F3); },                              KeyOutcome::STAY, false, at(6, 36, "F3 - half")},
    {{key::F4},            [] { select_accidental(1, 0, 0, "sharp"); },         KeyOutcome::STAY, false, at(6, 65, "F4 - sharp")},
    {{key::PGUP},          [] { stave_move_mark(STAVE_TOP_LINE_ROW, mark_col); }, KeyOutcome::STAY, false, at(7, 0, "PgUp - to top line")},
    {{key::F5},            [] { value(key::F5); },                              KeyOutcome::STAY, false, at(7, 36, "F5 - quarter")},
    {{key::F6},            [] { select_accidental(0, 1, 0, "natural"); },       KeyOutcome::STAY, false, at(7, 65, "F6 - natural")},
    {{key::PGDN},          [] { stave_move_mark(START_ROW, mark_col); },        KeyOutcome::STAY, false, at(8, 0, "PgDn - to bottom line")},
    {{key::F7},            [] { value(key::F7); },                              KeyOutcome::STAY, false, at(8, 36, "F7 - eighth")},
    {{key::F8},            [] { select_accidental(0, 0, 1, "flat"); },          KeyOutcome::STAY, false, at(8, 65, "F8 - flat")},
    {{'+'},                enter_note,                                          KeyOutcome::STAY, true,  at(9, 0, "+ - enter note")},
    {{key::F9},            [] { value(key::F9); },                              KeyOutcome::STAY, false, at(9, 36, "F9 - 16th,(shift)32d")},
    {{key::SHIFT_F9},      [] { value(key::SHIFT_F9); },                        KeyOutcome::STAY, false, {}},
    {{key::F10},           select_rest,                                         KeyOutcome::STAY, false, at(9, 65, "F10 - rest")},
    {{'i', 'I'},           insert_before_mark,                                  KeyOutcome::STAY, true,  at(23, 3, "I - insert note before mark")},
    {{'d', 'D'},           delete_under_mark,                                   KeyOutcome::STAY, true,  at(23, 50, "D - delete note at mark")},
    {{'h', 'H'},           hear_from_here,                                      KeyOutcome::STAY, false, at(10, 0, "H - hear from here")},
    {{'l', 'L'},           hear_in_loop,                                        KeyOutcome::STAY, false, at(10, 36, "L - hear in a loop")},
    {{'q', 'Q'},           nullptr,                                             KeyOutcome::QUIT, false, at(12, 6, "Q - quit editing, to menu")},
    {{27},                 nullptr,                                             KeyOutcome::START_OVER, false, at(12, 45, "Esc - discard, start over")},
    {{'p', 'P'},           play,                                                KeyOutcome::STAY, false, at(13, 6, "P - play song so far")},
    {{'c', 'C'},           clear_stave,                                         KeyOutcome::STAY, true,  at(13, 45, "C - clear stave, continue")},
    {{'o', 'O'},           change_octave,                                       KeyOutcome::STAY, true,  at(14, 6, "O - change octave")},
    {{'t', 'T'},           change_time_signature,                               KeyOutcome::STAY, true,  at(14, 45, "T - change time signature")},
    {{'m', 'M'},           stave_bar_at_mark,                                   KeyOutcome::STAY, true,  at(15, 6, "M - force measure end")},
    {{'?', '/'},           show_help,                                           KeyOutcome::STAY, false, at(15, 45, "? - help (this screen)")},
    {{' '},                note_hear,                                           KeyOutcome::STAY, false, at(16, 6, "space - hear a note (test)")},
    {{'|', '\\'},          draw_divider,                                        KeyOutcome::STAY, true,  at(16, 45, "| - draw vertical divider")},
    {{'w', 'W'},           export_from_editor,                                  KeyOutcome::STAY, false, at(10, 65, "W - export song")},
    {{OPEN_KEY},           open_from_editor,                                    KeyOutcome::STAY, true,  at(17, 45, "Ctrl+O - open, Ctrl+S - save song")},
    {{SAVE_KEY},           save_from_editor,                                    KeyOutcome::STAY, false, {}},
    {{key::LEFT},          back_one_note,                                       KeyOutcome::STAY, false, at(19, 3, "left arrow - back 1, decrease count")},
    {{key::RIGHT},         ahead_one_note,                                      KeyOutcome::STAY, false, at(19, 42, "right arrow - ahead 1, increase count")},
    {{key::CTRL_LEFT},     step_left,                                           KeyOutcome::STAY, false, at(20, 3, "Ctrl+left arrow - skip back 1")},
    {{key::CTRL_RIGHT},    step_right,                                          KeyOutcome::STAY, false, at(20, 42, "Ctrl+right arrow - skip ahead 1")},
    {{key::ALT_LEFT},      one_entry_back,                                      KeyOutcome::STAY, false, at(24, 42, "Alt+left/right - back/ahead 1 entry")},
    {{key::ALT_RIGHT},     one_entry_ahead,                                     KeyOutcome::STAY, false, {}},
    {{key::HOME},          [] { song_view_go_to_entry(0); },                    KeyOutcome::STAY, false, at(2, 58, "Home/End - start, end")},
    {{key::END},           [] { song_view_go_to_entry(song_written_end()); },   KeyOutcome::STAY, false, {}},
    {{'b', 'B'},           block_set_start,                                     KeyOutcome::STAY, false, at(21, 3, "B - set beginning of defined block")},
    {{'e', 'E'},           block_set_end,                                       KeyOutcome::STAY, false, at(21, 42, "E - set end of defined block")},
    {{key::INS},           block_insert,                                        KeyOutcome::STAY, true,  at(22, 3, "Ins - insert defined block")},
    {{key::DEL},           block_delete,                                        KeyOutcome::STAY, true,  at(22, 42, "Del - delete defined block")},
};
// clang-format on

// Esc: a key pressed by reflex as often as by choice. The song it discards
// is kept: Ctrl+Z in the new editor brings it back with its stave, and the
// folder of kept songs holds it until the next song is saved, as an ending
// from outside would have kept it.
void keep_discarded_song() {
  undo_keep_discarded();
  song_keep_discarded(recovery_dir(), std::time(nullptr));
}

struct SummaryLines {
  KeySummaryLine lines[std::size(keys)];
  size_t count = 0;
  SummaryLines() {
    for (const EditorKey& k : keys) {
      if (k.summary.text != nullptr) lines[count++] = k.summary;
    }
  }
};

// One key of the editor, carried out to completion; a key without a row
// does nothing.
KeyOutcome carry_out(const EditorKey* k) {
  if (k != nullptr) {
    if (k->action == nullptr) return k->outcome;
    k->action();
  }
  // The status row names the entry the count now names when no key makes it.
  show_entry_note();
  return KeyOutcome::STAY;
}

KeyOutcome run_key(uint8_t code) {
  const EditorKey* k = editor_key(code);
  if (k == nullptr || !k->undone) return carry_out(k);
  undo_step_begin();
  const KeyOutcome outcome = carry_out(k);
  undo_step_end();
  return outcome;
}

}  // namespace

std::span<const EditorKey> editor_keys() { return keys; }

const EditorKey* editor_key(uint8_t code) {
  for (const EditorKey& k : keys) {
    for (uint8_t c : k.codes) {
      if (c == 0) break;
      if (c == code) return &k;
    }
  }
  return nullptr;
}

std::span<const KeySummaryLine> editor_key_summary() {
  static const SummaryLines summary;
  return std::span<const KeySummaryLine>(summary.lines, summary.count);
}

void clear_modifiers() {
  sel_sharp = 0;
  sel_natural = 0;
  sel_flat = 0;
  sel_dotted = 0;
}

void editor_run(EditorStart start) {
  // A note played in silence for want of a sound device says so on the
  // status row, once.
  SilenceNoticeAt no_sound(status_show_no_sound);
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
    if (undo_discarded_held()) status_notice(DISCARDED_NOTICE);
    // The history belongs to this run: Esc and Q end it.
    undo_history_clear();
    KeyOutcome outcome = KeyOutcome::STAY;
    while (outcome == KeyOutcome::STAY) outcome = run_key(con_read_key());
    undo_history_clear();
    if (outcome == KeyOutcome::QUIT) {
      undo_discarded_forget();
      return;
    }
    keep_discarded_song();
    song_setup();
  }
}
