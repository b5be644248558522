#include "builds/run_build.hpp"

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>
#include <exception>
#include <filesystem>
#include <system_error>

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "platform/audio/audio.hpp"
#include "platform/terminal/terminal.hpp"
#include "platform/window/window.hpp"
#include "shell/shell.hpp"
#include "songfile/recovery.hpp"
#include "stave/note_font.hpp"
#include "state/state.hpp"

namespace {

// Where the running program was started from, empty when it cannot be told.
std::string directory_of_program() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string{} : program.parent_path().string();
}

// --recover: the kept songs, newest first, one path a line.
int list_recovered_songs(const BuildProfile& profile) {
  const std::string dir = recovery_dir();
  const std::vector<std::string> songs = recovered_songs(dir);
  if (songs.empty()) std::fprintf(stderr, "%s: no recovered songs in %s\n", profile.program_name, dir.c_str());
  for (const std::string& path : songs) std::printf("%s\n", path.c_str());
  return 0;
}

}  // namespace

int run_build(const BuildProfile& profile, int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--recover") return list_recovered_songs(profile);
  if (argc > 1) {
    std::fprintf(stderr, "%s: unknown option %s (the only one is --recover)\n", profile.program_name, argv[1]);
    return 2;
  }
  build_profile = &profile;
  program_dir = directory_of_program();
  std::unique_ptr<Speaker> speaker;
  std::unique_ptr<TerminalDevices> terminal;
  std::unique_ptr<WindowDevices> window;
  try {
    speaker = audio_open();  // before the screen is drawn
    if (profile.graphics) {
      window = window_open(profile.program_name);
    } else {
      terminal = terminal_open();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", profile.program_name, e.what());
    return 1;
  }
  devices = window ? Devices{&window->keyboard(), &window->display(), speaker.get()}
                   : Devices{&terminal->keyboard(), &terminal->display(), speaker.get()};
  int code = 0;
  bool started = true;
  try {
    code = program_run();
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (const NoteFontError& e) {
    std::fprintf(stderr, "%s: %s\n", profile.program_name, e.what());
    code = 1;
    started = false;  // nothing was drawn: no window to show
  }
  // Ended from outside with changes unsaved: the song is kept first, and the
  // user told where once the terminal is theirs again.
  std::string recovery_line;
  if (ended_from_outside(code)) recovery_line = recovery_message(song_recover(recovery_dir(), std::time(nullptr)));
  if (started) con_present();
  devices = Devices{};
  window.reset();
  terminal.reset();
  speaker.reset();
  // The screen that said so has gone with the terminal's alternate screen:
  // say it again where the user will see it.
  if (code == NO_MEMORY_EXIT_CODE) std::fprintf(stderr, "%s: not enough memory\n", profile.program_name);
  if (!recovery_line.empty()) std::fprintf(stderr, "%s: %s\n", profile.program_name, recovery_line.c_str());
  return code;
}
