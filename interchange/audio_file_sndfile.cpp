// SPDX-License-Identifier: MIT
// Sound files through libsndfile: WAV, FLAC and Ogg Vorbis.
#include <dlfcn.h>
#include <sndfile.h>

#include <mutex>
#include <type_traits>

#include "interchange/audio_file.hpp"
#include "interchange/wav.hpp"
#include "sound/synth.hpp"

namespace {

// libsndfile by the name programs are linked against. It is loaded when a
// song is first written as sound, not linked: with it come the codecs of
// FLAC, Vorbis, Opus, MP3 ..., which an editor would otherwise map (and
// relocate) before its first screen, for a feature most runs never use.
constexpr const char* SNDFILE_LIBRARY = "libsndfile.so.1";

struct SndfileCalls {
  decltype(&sf_open_fd) open_fd;
  decltype(&sf_write_short) write_short;
  decltype(&sf_close) close;
  decltype(&sf_strerror) strerror;
};

// The calls, or nullptr with `why` telling what failed. Loaded once and
// kept for the rest of the run.
const SndfileCalls* sndfile_calls(std::string& why) {
  static SndfileCalls calls{};
  static std::once_flag tried;
  static std::string failure;
  std::call_once(tried, [] {
    void* library = dlopen(SNDFILE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto find = [library](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      return function != nullptr;
    };
    if (library == nullptr || !find(calls.open_fd, "sf_open_fd") || !find(calls.write_short, "sf_write_short") ||
        !find(calls.close, "sf_close") || !find(calls.strerror, "sf_strerror")) {
      // The loader's own words name the library and why ("cannot open
      // shared object file: No such file or directory").
      const char* reason = dlerror();
      failure = reason != nullptr ? reason : std::string(SNDFILE_LIBRARY) + " could not be loaded";
    }
  });
  why = failure;
  return failure.empty() ? &calls : nullptr;
}

}  // namespace

std::string audio_write(int fd, AudioFormat format, const Notes& notes) {
  const uint64_t frames = audio_frames(notes);
  if (format == AudioFormat::WAV && frames > WAV_FRAMES_MAX) {
    return "the song lasts " + ticks_text(notes_total_ticks(notes)) + ", too long for a WAV file (FLAC or Ogg hold it)";
  }
  std::string unloaded;
  const SndfileCalls* sf = sndfile_calls(unloaded);
  if (sf == nullptr) return unloaded;
  SF_INFO info{};
  info.samplerate = SYNTH_SAMPLE_RATE;
  info.channels = 1;
  info.format = format == AudioFormat::WAV    ? SF_FORMAT_WAV | SF_FORMAT_PCM_16
                : format == AudioFormat::FLAC ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                                              : SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf->open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) return sf->strerror(nullptr);
  std::string error;
  audio_render(notes, [&](std::span<const int16_t> samples) {
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf->write_short(file, samples.data(), count) == count) return true;
    error = sf->strerror(file);
    return false;
  });
  if (sf->close(file) != 0 && error.empty()) error = "the file could not be finished";
  return error;
}
