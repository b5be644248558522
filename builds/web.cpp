// SPDX-License-Identifier: MIT
// staverly-text on a web page: the text program with the page's devices
// (platform/web), its songs kept in the browser's storage. The page (web/)
// mounts that storage and makes the songs' folder the current one before
// the program starts.
#include <emscripten.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "editor/editor.hpp"
#include "platform/web/page.hpp"
#include "shell/shell.hpp"
#include "songfile/recovery.hpp"
#include "songfile/songfile.hpp"
#include "state/song.hpp"

namespace {

// The browser's equivalent of the recovery after an ending signal: a tab
// closes without warning the program, so whenever the program waits for a
// key, a song with changes not saved is kept as a recovered song (in the
// browser's storage, where the next visit offers it back), and the copy
// kept before is removed. A song saved, or one with no notes, is kept no
// more.
class KeepsUnsavedSong final : public Keyboard {
 public:
  explicit KeepsUnsavedSong(Keyboard& keys) : keys_(keys) {}
  bool key_waiting() override { return keys_.key_waiting(); }
  KeyEvent take_key() override {
    if (!keys_.key_waiting()) keep();
    return keys_.take_key();
  }

  // Keeps the song as it is now (or nothing), then has the page store the
  // files that changed: the song kept, and songs saved or exported meanwhile.
  void keep() {
    const bool unsaved = song_changed != 0 && song_written_end() > 0;
    std::vector<uint8_t> bytes = unsaved ? song_written_bytes() : std::vector<uint8_t>{};
    if (unsaved != kept_unsaved_ || bytes != kept_bytes_) {
      std::string earlier = kept_path_;
      kept_path_.clear();
      if (unsaved) {
        const RecoveryOutcome kept = song_recover(recovery_dir(), std::time(nullptr));
        if (kept.written) kept_path_ = kept.path;
      }
      if (!earlier.empty() && earlier != kept_path_) ::unlink(earlier.c_str());
      kept_unsaved_ = unsaved;
      kept_bytes_ = std::move(bytes);
    }
    page_keep_files();
  }

  // Leaving the program from its menu gives up a song not saved, as in the
  // other programs.
  void forget() {
    if (!kept_path_.empty()) ::unlink(kept_path_.c_str());
    kept_path_.clear();
    page_keep_files();
  }

 private:
  Keyboard& keys_;
  std::string kept_path_;            // the kept song's file, empty for none
  bool kept_unsaved_ = false;        // what was kept: a song with changes
  std::vector<uint8_t> kept_bytes_;  // and its notes
};

}  // namespace

// Why an upload would not open as a song, as `staverly-text FILE` says it;
// empty for a song. The page writes each upload to this file (beside the
// songs' folder, so that no list shows it) and asks before taking it.
constexpr const char* UPLOAD_BEING_CHECKED = "/home/web_user/.upload.sng";
extern "C" EMSCRIPTEN_KEEPALIVE const char* staverly_upload_refused() {
  static std::string reason;
  const SongFileRead read = song_read_to_open(UPLOAD_BEING_CHECKED);
  reason = read.outcome == SongFileRead::Outcome::READ ? std::string{} : read.reason;
  return reason.c_str();
}

int main() {
  build_profile = &text_profile;
  PageKeyboard page_keys;
  PageDisplay display;
  PageSpeaker speaker;
  KeepsUnsavedSong keyboard(page_keys);
  devices = Devices{&keyboard, &display, &speaker};
  // An ending asked from outside, or running out of memory, keeps the song
  // as a closing tab would find it.
  const ProgramEnding ending = program_run_to_end(nullptr, [&keyboard] {
    keyboard.keep();
    return std::string{};
  });
  con_present();
  if (ending.code == 0) keyboard.forget();
  if (!ending.failure.empty()) std::fprintf(stderr, "staverly-text: %s\n", ending.failure.c_str());
  devices = Devices{};
  page_program_ended(ending.code);
  return ending.code;
}
