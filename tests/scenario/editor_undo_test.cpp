// SPDX-License-Identifier: MIT
// Undo and redo in the editor (Ctrl+Z, Ctrl+Y): each key that changes the
// song or the stave is a step, and undoing it brings back the song, every cell
// of the screen with its attribute, the console cursor and the editor's state
// exactly as they were before that key.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "editor/undo.hpp"
#include "songfile/format.hpp"
#include "songfile/recovery.hpp"
#include "tests/scenario/editor_support.hpp"
#include "tests/support/env_set.hpp"
#include "tests/support/song_dir.hpp"

namespace {

using namespace editor_test;

// Everything a step must give back, read independently of the history.
struct Everything {
  Screen screen;
  std::vector<uint16_t> pitch, duration;
  std::vector<int32_t> vars;  // every variable of the editor's state

  static Everything now() {
    Everything e;
    e.screen = con_screen();
    e.pitch.assign(song_pitch, song_pitch + SONG_CAPACITY_MAX);
    e.duration.assign(song_duration, song_duration + SONG_CAPACITY_MAX);
    e.vars = {song_count, song_changed, note_ticks, sel_whole, sel_half, sel_quarter, sel_eighth,
              sel_sixteenth, sel_rest, sel_dotted, sel_sharp, sel_natural, sel_flat, note_glyph, upper_glyph,
              bass_clef, tempo, whole_ticks, measure_ticks, measure_fill, mark_row, mark_col, first_col,
              under_mark, block_start, block_end, block_length, block_defined, insert_after, block_refusal_shown,
              static_cast<int32_t>(std::bit_cast<uint32_t>(octave_factor)),
              static_cast<int32_t>(std::bit_cast<uint32_t>(speed_factor))};
    for (int r = 0; r < 25; ++r) {
      e.vars.push_back(key_sharp[r]);
      e.vars.push_back(key_flat[r]);
    }
    return e;
  }
};

// Differences told cell by cell, so a failure shows where.
void expect_same(const Everything& seen, const Everything& wanted, const std::string& when) {
  SCOPED_TRACE(when);
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLS; ++c) {
      const Cell& a = seen.screen.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      const Cell& b = wanted.screen.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (a != b) {
        ADD_FAILURE() << "cell (" << r << ", " << c << ") holds " << int{a.ch} << "/" << int{a.attr} << ", wanted "
                      << int{b.ch} << "/" << int{b.attr};
        return;
      }
    }
  }
  EXPECT_EQ(seen.screen.cursor_row, wanted.screen.cursor_row);
  EXPECT_EQ(seen.screen.cursor_col, wanted.screen.cursor_col);
  EXPECT_EQ(seen.vars, wanted.vars);
  EXPECT_TRUE(seen.pitch == wanted.pitch) << "song pitches differ";
  EXPECT_TRUE(seen.duration == wanted.duration) << "song durations differ";
}

// The step's keys typed, then undone and redone: back to the state before
// them, forward to the state after. Returns the state after.
Everything expect_undo_and_redo(Editor& e, const std::string& step) {
  const Everything before = Everything::now();
  e.keys(step.c_str());
  const Everything after = Everything::now();
  e.keys("<C-z>");
  expect_same(Everything::now(), before, "undone");
  e.keys("<C-y>");
  expect_same(Everything::now(), after, "redone");
  return after;
}

std::string repeat(const char* key, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += std::string(key) + " ";
  return script;
}

struct StepCase {
  const char* name;
  std::string before;  // keys that lead up to the step
  std::string step;    // the keys of one step (a key and the answer to its question)
};

const std::vector<StepCase> step_cases = {
    {"note entry", "<F5> <Up> <Up>", "+"},
    {"note with an accidental and a dot", "<F7> <Up> <F4> <F2>", "+"},
    {"rest", "<F3> <F10>", "+"},
    {"note that completes a measure", "<F5> + + +", "+"},
    {"note that scrolls at the right end", "<F9> " + repeat("+", 40), "+"},
    {"bar line after a scroll", "<F9> " + repeat("+", 40), "m"},
    {"dot", "<F5> <Up>", "<F2>"},
    {"key sharp", "<Up> <Up>", "s"},
    {"key flat over a sharp", "<Up> s <C-Left>", "f"},
    {"key natural", "<Up> f", "n"},
    {"forced bar line", "<F5> +", "m"},
    {"divider", "<F5> + +", "|"},
    {"clear", "<F5> + + <PgUp> s +", "c"},
    {"insert the block", "<F5> + <Up> + <Up> + <Up> + b 1 <Enter> e 2 <Enter>", "<Ins> 3 <Enter>"},
    {"delete the block", "<F5> + <Up> + <Up> + <Up> + b 1 <Enter> e 2 <Enter>", "<Del> y <Enter>"},
    {"octave", "<F5> +", "o u <Enter>"},
    {"time signature", "<F5> +", "t 3 <Enter> 8 <Enter> 2 <Enter>"},
};

TEST(EditorUndo, EachStepUndoesToTheStateBeforeItAndRedoesToTheStateAfter) {
  for (const StepCase& c : step_cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.keys(c.before.c_str());
    const Everything before = Everything::now();
    const size_t held = undo_steps_held();
    const size_t tones_before = e.s.tones().size();
    const Everything after = expect_undo_and_redo(e, c.step);
    ASSERT_EQ(undo_steps_held(), held + 1) << "the step was not kept";
    const size_t tones = e.s.tones().size();
    EXPECT_LE(tones - tones_before, 1u) << "undo or redo sounded something";
    e.keys("<C-z>");
    expect_same(Everything::now(), before, "undone again");
    EXPECT_EQ(e.s.tones().size(), tones) << "undo or redo sounded something";

    // Entering again after an undo draws what entering once drew.
    e.keys(c.step.c_str());
    expect_same(Everything::now(), after, "entered again");
  }
}

TEST(EditorUndo, StepsUndoOneByOneAndRedoForward) {
  // Each pair: keys that are no step (moving, choosing), then one step. Undo
  // goes to the state just before each step in turn; redo walks the same
  // states forward and ends where undo began.
  Editor e;
  const std::pair<const char*, const char*> steps[] = {
      {"<F5>", "+"}, {"<Up>", "s"}, {"", "<F2>"}, {"", "+"}, {"", "|"}, {"<F7> <F10>", "+"}, {"", "m"}, {"<Down>", "c"},
  };
  std::vector<Everything> before_step;
  for (const auto& [lead, step] : steps) {
    e.keys(lead);
    before_step.push_back(Everything::now());
    e.keys(step);
  }
  const Everything last = Everything::now();
  for (size_t i = before_step.size(); i > 0; --i) {
    e.keys("<C-z>");
    expect_same(Everything::now(), before_step[i - 1], "undo to before step " + std::to_string(i - 1));
  }
  e.keys("<C-z>");  // nothing more to undo: nothing changes
  expect_same(Everything::now(), before_step.front(), "undo past the first step");
  for (size_t i = 1; i < before_step.size(); ++i) {
    e.keys("<C-y>");
    expect_same(Everything::now(), before_step[i], "redo to before step " + std::to_string(i));
  }
  e.keys("<C-y>");
  expect_same(Everything::now(), last, "redo of the last step");
  e.keys("<C-y>");  // nothing more to redo
  expect_same(Everything::now(), last, "redo past the last step");
}

TEST(EditorUndo, KeysBetweenStepsAreTakenBackWithTheStepBeforeThem) {
  // Moving, choosing a value or defining the block is no step of its own:
  // undo goes back to the state before the last step, and redo brings back
  // the state as it was when undo was pressed.
  Editor e(text_profile);
  e.keys("<F5> + + +");
  const Everything before_last = [&] {
    e.keys("<C-z>");
    Everything state = Everything::now();
    e.keys("<C-y>");
    return state;
  }();
  e.keys("<Left> <Left> <F9> <F4> b 1 <Enter>");
  const Everything moved = Everything::now();
  e.keys("<C-z>");
  expect_same(Everything::now(), before_last, "undone");
  e.keys("<C-y>");
  expect_same(Everything::now(), moved, "redone");
}

TEST(EditorUndo, ANewStepAfterAnUndoDropsTheStepsToRedo) {
  Editor e;
  e.keys("<F5>");
  const Everything before_first = Everything::now();
  e.keys("+");
  const Everything after_first = Everything::now();
  e.keys("+ + <C-z> <C-z>");
  expect_same(Everything::now(), after_first, "two undone");
  e.keys("<Up>");
  const Everything before_new = Everything::now();
  e.keys("+");
  const Everything other = Everything::now();
  EXPECT_EQ(redo_steps_held(), 0u);
  e.keys("<C-y>");
  expect_same(Everything::now(), other, "nothing to redo");
  e.keys("<C-z>");
  expect_same(Everything::now(), before_new, "the new step undone");
  e.keys("<C-z>");
  expect_same(Everything::now(), before_first, "then the step before it");
}

TEST(EditorUndo, KeysThatChangeNothingLeaveNoStep) {
  // A delete answered no, a refused insertion, a divider, dot or key mark
  // where the cursor cannot step right: undo then takes back the note before.
  struct Case {
    const char* name;
    const char* keys;
  };
  const Case cases[] = {
      {"delete answered no", "<Del> n <Enter>"},
      {"insertion refused past the song", "b 1 <Enter> e 1 <Enter> <Ins> 9 <Enter>"},
      {"octave answered as it was", "o <Enter>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.keys("<F5> <Up>");
    const Everything before_note = Everything::now();
    e.keys("+");
    e.keys(c.keys);
    EXPECT_EQ(undo_steps_held(), 1u);
    e.keys("<C-z>");
    expect_same(Everything::now(), before_note, "the note undone");
  }
}

TEST(EditorUndo, TheHistoryEndsWithTheEditorRun) {
  // Esc starts a new song: the old one's steps are gone with it.
  Editor e;
  e.keys("<F5> + + +");
  e.keys("<Esc>");
  e.keys(SETUP);
  e.keys("<F3>");
  const Everything fresh = Everything::now();
  EXPECT_EQ(undo_steps_held(), 0u);
  e.keys("<C-z> <C-y>");
  expect_same(Everything::now(), fresh, "undo in the new editor");

  // Q leaves the editor with nothing held.
  e.keys("<F5> + q");
  EXPECT_TRUE(e.s.finished());
  EXPECT_EQ(undo_steps_held(), 0u);
  EXPECT_EQ(undo_history_bytes(), 0u);
}

TEST(EditorUndo, UndoingTheOnlyChangesMarksTheSongUnchangedAgain) {
  Editor e;
  EXPECT_EQ(song_changed, 0);
  e.keys("<F5> +");
  EXPECT_EQ(song_changed, 1);
  e.keys("<C-z>");
  EXPECT_EQ(song_changed, 0);
  e.keys("<C-y>");
  EXPECT_EQ(song_changed, 1);
}

TEST(EditorUndo, EveryBuildUndoesItsOwnScreen) {
  // The graphics build draws a second glyph above notes and arranges the
  // indicator otherwise; the compact build has no help line.
  for (const BuildProfile* profile : {&graphics_profile, &compact_profile}) {
    SCOPED_TRACE(profile->program_name);
    Editor e(*profile);
    e.keys("<F7> <Up> <Up> <F2>");
    expect_undo_and_redo(e, "+");
  }
}

TEST(EditorUndo, AtLeastTwoHundredStepsOfTheLargestSongWithinTheRoom) {
  // Every entry of the text build's song written, so each step holds the
  // largest song; more steps than the room holds are taken, and the oldest
  // go first.
  Editor e(text_profile, song_of(3500, 595));
  e.keys("<F9>");
  std::vector<Everything> states{Everything::now()};
  constexpr int STEPS = 500;
  for (int i = 0; i < STEPS; ++i) {
    e.keys(i % 7 == 3 ? "m" : "+");
    states.push_back(Everything::now());
  }
  const size_t held = undo_steps_held();
  EXPECT_GE(held, 200u);
  EXPECT_LT(held, static_cast<size_t>(STEPS)) << "the room never filled";
  EXPECT_LE(undo_history_bytes(), UNDO_HISTORY_BYTES_MAX);
  for (size_t i = 0; i < held; ++i) {
    e.keys("<C-z>");
    const size_t back_to = states.size() - 2 - i;
    if (i % 50 == 0 || i + 1 == held) expect_same(Everything::now(), states[back_to], "undo " + std::to_string(i + 1));
  }
  EXPECT_EQ(undo_steps_held(), 0u);
  EXPECT_LE(undo_history_bytes(), UNDO_HISTORY_BYTES_MAX);
  // The oldest steps were dropped: the earliest state cannot be reached.
  const Everything oldest = Everything::now();
  e.keys("<C-z>");
  expect_same(Everything::now(), oldest, "past the oldest step held");
}

// Esc discards the song for a new one, but keeps it: Ctrl+Z in the new
// editor, once none of its own steps is left, brings it back with its stave,
// and the folder of kept songs holds it until the next song is saved. An Esc
// pressed again on the empty new song keeps the one kept before.
class EditorEsc : public SongDirTest {};

TEST_F(EditorEsc, TheDiscardedSongComesBackWithCtrlZAndStaysKeptUntilASave) {
  const std::string state_home = (dir_ / "state").string();
  const EnvSet state("XDG_STATE_HOME", state_home.c_str());
  Editor e;
  e.keys("<F5> + <Up> + <Up> + <Left>");
  const Everything discarded = Everything::now();
  const std::vector<uint8_t> song = encode_song(std::vector<uint16_t>{330, 349, 392}, std::vector<uint16_t>{52, 52, 52});
  e.keys("<Esc>");
  e.keys(SETUP);
  EXPECT_EQ(e.s.text_at(0, 22, 33), "Ctrl+Z brings back discarded song");
  e.keys("<Esc>");
  e.keys(SETUP);
  e.keys("<F3>");
  const Everything fresh = Everything::now();
  std::vector<std::string> kept = recovered_songs(recovery_dir());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_bytes(kept[0]), song);

  e.keys("+");  // the new song's own step first
  e.keys("<C-z>");
  expect_same(Everything::now(), fresh, "the new song's step undone");
  e.keys("<C-z>");
  expect_same(Everything::now(), discarded, "the discarded song back");
  e.keys("<C-y>");
  expect_same(Everything::now(), fresh, "the new song again");
  e.keys("<C-z>");
  expect_same(Everything::now(), discarded, "the discarded song back again");

  // Saved, it is kept in the folder no more.
  e.keys("<C-s>");
  e.type_line("tune");
  EXPECT_EQ(read_bytes("tune.sng"), song);
  EXPECT_EQ(recovered_songs(recovery_dir()), std::vector<std::string>{});
}

}  // namespace
