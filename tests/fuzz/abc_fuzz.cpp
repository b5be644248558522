// SPDX-License-Identifier: MIT
// Text of any content through the ABC reader: a clear refusal, or notes a
// song holds that come back through the ABC writer. The same text is read
// again for its second tune and second voice, and moved an octave, which
// take other paths through the reader. Any difference, any note a song
// cannot keep, and any memory fault or undefined behaviour stops the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "interchange/abc.hpp"
#include "state/notes.hpp"
#include "state/profile.hpp"
#include "tests/support/interchange_check.hpp"

namespace {

void stop_on(const std::string& failure, const char* what, size_t size) {
  if (failure.empty()) return;
  std::fprintf(stderr, "ABC reader, %s, %zu bytes: %s\n", what, size, failure.c_str());
  std::abort();
}

// A refusal holds no notes; notes read are what a song holds.
std::string check_read(const ReadNotes& read) {
  if (!read.error.empty()) return read.notes.empty() ? "" : "notes beside an error";
  if (read.notes.size() >= static_cast<size_t>(SONG_CAPACITY_MAX)) return "more notes than a song holds";
  for (const Note& note : read.notes) {
    if (note.ticks == 0) return "a note of no ticks";
    if (note.freq_hz == 0 || note.freq_hz == 0xFFFF || note.freq_hz == SONG_END_MARK) return "a pitch that ends the song";
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  stop_on(check_abc_read({data, size}).failure, "first tune", size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AbcReadOptions options;
  options.tune = "2";
  options.voice = "2";
  options.transpose = -12;
  stop_on(check_read(abc_read(text, options)), "tune 2, voice 2", size);
  return 0;
}
