// SPDX-License-Identifier: MIT
// The ways a run of the program ends, taken in one place for every build, so
// that none of them loses the song in memory.
#include <ctime>
#include <exception>
#include <new>

#include "console/program_exit.hpp"
#include "screen/note_font.hpp"
#include "shell/shell.hpp"
#include "songfile/recovery.hpp"

namespace {

constexpr const char* NO_MEMORY_TEXT = "not enough memory";

}  // namespace

std::string song_keep_for_recovery() { return recovery_message(song_recover(recovery_dir(), std::time(nullptr))); }

ProgramEnding program_run_to_end(const SongToOpen* song, const SongKeeper& keep) {
  ProgramEnding ending;
  bool failed = false;
  try {
    ending.code = program_run(song);
  } catch (const ProgramExit& e) {
    ending.code = e.code;
    if (e.code == NO_MEMORY_EXIT_CODE) ending.failure = NO_MEMORY_TEXT;
  } catch (const NoteFontError& e) {
    ending.code = 1;
    ending.failure = e.what();
    ending.screen_drawn = false;
  } catch (const std::bad_alloc&) {
    // Whatever asked for the memory has let go of what it held on the way
    // out, which leaves room to keep the song.
    ending.code = NO_MEMORY_EXIT_CODE;
    ending.failure = NO_MEMORY_TEXT;
    failed = true;
  } catch (const std::exception& e) {
    ending.code = SOFTWARE_EXIT_CODE;
    ending.failure = e.what();
    failed = true;
  }
  if (failed || ended_from_outside(ending.code)) {
    try {
      ending.song_kept = keep();
    } catch (const std::bad_alloc&) {
      ending.song_kept = std::string("the unsaved song could not be kept: ") + NO_MEMORY_TEXT;
    } catch (const std::exception& e) {
      ending.song_kept = std::string("the unsaved song could not be kept: ") + e.what();
    }
  }
  return ending;
}
