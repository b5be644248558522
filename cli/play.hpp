// SPDX-License-Identifier: MIT
#pragma once
// `staverly play`: the notes through the speaker, with a status line on a
// terminal, until the end or an ending signal.
#include "cli/cli.hpp"
#include "interchange/notes.hpp"

// Plays the notes (again and again with loop) and returns 0, or 128 + the
// number of the signal that ended the playing.
int cli_play(const Notes& notes, bool loop, SpeakerOpener open_speaker);
