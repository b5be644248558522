#include "builds/run_build.hpp"

#include <cstdio>
#include <exception>

#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "platform/audio/audio.hpp"
#include "platform/terminal/terminal.hpp"
#include "shell/shell.hpp"
#include "state/state.hpp"

int run_build(const BuildProfile& profile) {
  build_profile = &profile;
  std::unique_ptr<Speaker> speaker;
  std::unique_ptr<TerminalDevices> terminal;
  try {
    speaker = audio_open();  // before the screen is drawn
    terminal = terminal_open();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", profile.program_name, e.what());
    return 1;
  }
  devices = Devices{&terminal->keyboard(), &terminal->display(), speaker.get()};
  int code = 0;
  try {
    code = program_run();
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  con_present();
  devices = Devices{};
  terminal.reset();
  speaker.reset();
  return code;
}
