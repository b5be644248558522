// SPDX-License-Identifier: MIT
#include "state/profile.hpp"

// The programs: capacity of the song, key summary, display kind.
const BuildProfile text_profile{"staverly-text", 4096, true, false};
const BuildProfile graphics_profile{"staverly-graphics", 2048, false, true};
const BuildProfile compact_profile{"staverly-compact", 2048, false, false};
const BuildProfile cli_profile{"staverly", 4096, false, false};
