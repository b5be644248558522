// Song files of any content through the loader of each song capacity; any
// difference from what the file holds, and any memory fault, stops the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/profile.hpp"
#include "tests/support/loader_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const BuildProfile* profile : {&text_profile, &graphics_profile}) {
    const std::string failure = check_song_load({data, size}, *profile);
    if (!failure.empty()) {
      std::fprintf(stderr, "%s, %zu bytes: %s\n", profile->program_name, size, failure.c_str());
      std::abort();
    }
  }
  return 0;
}
