// SPDX-License-Identifier: MIT
// Sound files through libsndfile: WAV, FLAC and Ogg Vorbis.
#include <dlfcn.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "console/ending.hpp"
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
  decltype(&sf_open_virtual) open_virtual;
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
    if (library == nullptr || !find(calls.open_virtual, "sf_open_virtual") || !find(calls.write_short, "sf_write_short") ||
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

// The file libsndfile writes, through calls of our own: a failing write keeps
// the system's reason (a full disk is "No space left on device" whatever the
// format, where the library would say "Unspecified internal error." of Ogg).
struct FileSink {
  int fd = -1;
  int error = 0;  // errno of the first call that failed
};

FileSink& sink_of(void* user) { return *static_cast<FileSink*>(user); }

sf_count_t sink_length(void* user) {
  struct stat st {};
  if (::fstat(sink_of(user).fd, &st) != 0) return -1;
  return st.st_size;
}

sf_count_t sink_seek(sf_count_t offset, int whence, void* user) {
  const off_t at = ::lseek(sink_of(user).fd, offset, whence);
  if (at < 0 && sink_of(user).error == 0) sink_of(user).error = errno;
  return at;
}

sf_count_t sink_read(void* ptr, sf_count_t count, void* user) {
  sf_count_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(sink_of(user).fd, static_cast<char*>(ptr) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

sf_count_t sink_write(const void* ptr, sf_count_t count, void* user) {
  FileSink& sink = sink_of(user);
  sf_count_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(sink.fd, static_cast<const char*>(ptr) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (sink.error == 0) sink.error = errno;
      break;
    }
    done += n;
  }
  return done;
}

sf_count_t sink_tell(void* user) { return ::lseek(sink_of(user).fd, 0, SEEK_CUR); }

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
  FileSink sink{fd, 0};
  SF_VIRTUAL_IO calls{sink_length, sink_seek, sink_read, sink_write, sink_tell};
  SNDFILE* file = sf->open_virtual(&calls, SFM_WRITE, &info, &sink);
  if (file == nullptr) return sink.error != 0 ? std::strerror(sink.error) : sf->strerror(nullptr);
  std::string error;
  audio_render(notes, [&](std::span<const int16_t> samples) {
    // An ending asked stops a long song at once; the caller removes the file.
    if (ending_signal() != 0) {
      error = "stopped by a signal";
      return false;
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf->write_short(file, samples.data(), count) == count && sink.error == 0) return true;
    error = sink.error != 0 ? std::strerror(sink.error) : sf->strerror(file);
    return false;
  });
  const bool closed = sf->close(file) == 0;
  // What the library kept back and wrote as it closed may be what failed.
  if (error.empty() && sink.error != 0) error = std::strerror(sink.error);
  if (error.empty() && !closed) error = "the file could not be finished";
  return error;
}
