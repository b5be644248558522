// SPDX-License-Identifier: MIT
#include "builds/run_build.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "console/visible_text.hpp"
#include "editor/editor.hpp"
#include "platform/audio/audio.hpp"
#include "platform/terminal/terminal.hpp"
#include "shell/command_line.hpp"
#include "shell/shell.hpp"
#include "songfile/music_folder.hpp"
#include "songfile/recovery.hpp"
#include "screen/note_font.hpp"
#include "songfile/songfile.hpp"
#include "state/state.hpp"

namespace {

// Where the running program was started from, empty when it cannot be told.
std::string directory_of_program() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string{} : program.parent_path().string();
}

}  // namespace

ScreenDevices open_terminal_screen(const BuildProfile&) {
  std::shared_ptr<TerminalDevices> terminal = terminal_open();
  return ScreenDevices{terminal, &terminal->keyboard(), &terminal->display()};
}

int run_build(const BuildProfile& profile, int argc, char** argv, ScreenOpener open_screen) {
  // Answered before any device is opened: --help and --version leave the
  // terminal, the sound device and the display alone.
  // argv[0] is the program's name; a program started without one has argc 0.
  const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const EditorCommand command = read_command_line(profile, args);
  if (!command.run) {
    std::fputs(command.to_stdout.c_str(), stdout);
    std::fputs(command.to_stderr.c_str(), stderr);
    // An answer that could not be written (a full disk, a closed pipe) is
    // no answer: said, and the program fails.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "%s: standard output: %s\n", profile.program_name, std::strerror(errno != 0 ? errno : EIO));
      return OUTPUT_NOT_WRITTEN_EXIT_CODE;
    }
    return command.exit_code;
  }
  // A song to open is read now, so that one that cannot be opened is said
  // on the terminal as it was, with the `staverly` command's exit codes.
  std::optional<SongToOpen> song;
  if (!command.song_path.empty()) {
    SongFileRead read = song_read_to_open(command.song_path);
    if (read.outcome != SongFileRead::Outcome::READ) {
      std::fprintf(stderr, "%s: %s: %s\n", profile.program_name, visible_text(command.song_path).c_str(),
                   visible_text(read.reason).c_str());
      return read.outcome == SongFileRead::Outcome::NOT_A_SONG ? DATA_EXIT_CODE : NO_INPUT_EXIT_CODE;
    }
    song = SongToOpen{command.song_path, std::move(read.bytes)};
  }
  build_profile = &profile;
  program_dir = directory_of_program();
  // Started from the desktop: songs go to the music folder, not loose in the
  // home folder. Where that folder cannot be had, the program says why and
  // works where it was started.
  if (command.music_folder) {
    const MusicFolderOutcome folder = enter_music_songs_dir();
    if (folder.error != 0) {
      std::fprintf(stderr, "%s: cannot work in the songs folder %s: %s; songs are kept in the current folder\n",
                   profile.program_name, folder.path.empty() ? "(no home folder is known)" : visible_text(folder.path).c_str(),
                   std::strerror(folder.error));
    }
  }
  // Nothing of the sound system is loaded or opened yet: the first screen
  // does not wait for it, nor share the processor with it, and a program
  // that only lists or saves songs never loads it. What can sound asks the
  // speaker to get ready when it begins.
  std::unique_ptr<DeviceSpeaker> speaker = audio_open();
  ScreenDevices screen;
  try {
    screen = open_screen(profile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", profile.program_name, e.what());
    return 1;
  }
  devices = Devices{screen.keyboard, screen.display, speaker.get()};
  // Every way out is taken there, and an ending that would lose the song
  // (asked from outside, out of memory, a failure) keeps it first; the user
  // is told where once the terminal is theirs again.
  const ProgramEnding ending = program_run_to_end(song ? &*song : nullptr);
  const int code = ending.code;
  if (ending.screen_drawn) {
    try {
      con_present();
    } catch (const ProgramExit&) {
      // Asked to end again meanwhile (the window closed, an ending signal):
      // the screen stays as it was last shown.
    }
  }
  devices = Devices{};
  speaker.reset();  // the last sound plays out while the screen still shows
  screen = ScreenDevices{};
  // What the screen said has gone with the terminal's alternate screen:
  // say it again where the user will see it.
  if (!ending.failure.empty()) {
    std::fprintf(stderr, "%s: %s\n", profile.program_name, visible_text(ending.failure).c_str());
  }
  if (!ending.song_kept.empty()) {
    std::fprintf(stderr, "%s: %s\n", profile.program_name, visible_text(ending.song_kept).c_str());
  }
  return audio_leave(code);
}
