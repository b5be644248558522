// SPDX-License-Identifier: MIT
#pragma once
// What loading a song file must do, whatever the file holds, worked out from
// the file's bytes on their own and compared with what the loader put in the
// song. Shared by the loader's fuzzer and the replay of its corpus.
#include <cstdint>
#include <span>
#include <string>

#include "state/profile.hpp"

// Loads bytes as the song of the given build and returns "" when the song is
// what the file holds, or a description of the first difference. Changes the
// song in memory and the build in use.
std::string check_song_load(std::span<const uint8_t> bytes, const BuildProfile& profile);
