// SPDX-License-Identifier: MIT
#pragma once
// The way out of a process that left a sound device to its driver (see
// audio_leave in audio.hpp): marked here by the speaker and the keeper.

// A device that stopped taking sound, or never finished opening, is left to
// its driver for the rest of the process. Never undone.
void audio_mark_abandoned();
