// SPDX-License-Identifier: MIT
#include "shell/command_line.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "console/visible_text.hpp"
#include "songfile/recovery.hpp"
#include "state/version.hpp"

namespace {

struct Option {
  std::string_view name;
  std::string_view short_name;  // "-h", or empty
  std::string_view help;        // its line in --help
  void (*apply)(const BuildProfile& profile, EditorCommand& command);
  bool window_only = false;     // taken by the window build alone
};

std::string help_text(const BuildProfile& profile);
void list_recovered_songs(const BuildProfile& profile, EditorCommand& command);

void answer(EditorCommand& command, std::string text) {
  command.run = false;
  command.exit_code = 0;
  command.to_stdout = std::move(text);
}

// Every option the editors take, in the order --help lists them.
constexpr Option OPTIONS[] = {
    {"--help", "-h", "show this help and exit",
     [](const BuildProfile& profile, EditorCommand& command) { answer(command, help_text(profile)); }},
    {"--version", "", "show the name and version and exit",
     [](const BuildProfile& profile, EditorCommand& command) {
       answer(command, version_text(profile.program_name));
     }},
    {"--recover", "", "list the songs kept when ended from outside, and exit",
     [](const BuildProfile& profile, EditorCommand& command) { list_recovered_songs(profile, command); }},
    // The desktop entry's way of starting the window build: a program started
    // from the desktop has no folder of its own to work in.
    {"--music-folder", "", "start in the songs folder Music/Staverly, made if missing",
     [](const BuildProfile&, EditorCommand& command) { command.music_folder = true; }, true},
};

// The editor's keys, one line each in --help; the manual says more.
struct KeyLine {
  std::string_view keys;
  std::string_view does;
};
constexpr KeyLine EDITOR_KEYS[] = {
    {"Up Down PgUp PgDn", "one stave step up, down; to the top, bottom line"},
    {"Left Right  Home End", "note back, ahead (Alt: entry, Ctrl: column); ends"},
    {"F1 F3 F5 F7 F9 Shift+F9", "whole, half, quarter, eighth, 16th, 32nd note"},
    {"F2 F4 F6 F8 F10", "dot, sharp, natural, flat, rest for the next entry"},
    {"+  Space  I D  Ctrl+L", "enter, hear a note; insert, delete at count; redraw"},
    {"S F N", "key signature: sharp, flat or natural for this note"},
    {"M  | \\  O  T", "end the measure; divider; octave; time and tempo"},
    {"P  H  L", "play (D: block); hear from here; loop until a key"},
    {"B E  Ins Del", "defined block: begin, end; insert a copy, delete it"},
    {"Ctrl+Z Ctrl+Y  W", "undo, redo; export (.wav .mid .abc .musicxml ...)"},
    {"C  Esc  Q", "clear stave; discard (Ctrl+Z: back again); leave"},
};
constexpr KeyLine KEY_SUMMARY_KEY = {"? /", "every key on one screen; any key returns"};
// What the suspend key does at the menus, in the editor and at every question.
constexpr std::string_view SUSPEND_KEY_DOES = "suspend (the shell's fg resumes)";
constexpr std::string_view SUSPEND_KEY_DOES_WINDOW = "minimise the window";
// Keys that some terminals keep for themselves, and what stands in for them.
constexpr std::string_view TERMINAL_ALTERNATIVES =
    "Where a terminal keeps keys for itself: Alt+1 ... Alt+0 for F1 ... F10, F12\n"
    "for Shift+F9, Alt+comma/period for Ctrl+Left/Right, Alt+;/' for Alt+Left/Right.\n";

constexpr size_t KEY_COLUMN = 27;
constexpr size_t OPTION_COLUMN = 19;  // past the longest option

std::string aligned(std::string_view left, size_t width, std::string_view right) {
  std::string line = "  ";
  line += left;
  line.append(line.size() < width ? width - line.size() : 1, ' ');
  line += right;
  line += '\n';
  return line;
}

std::string help_text(const BuildProfile& profile) {
  const std::string name = profile.program_name;
  std::string text = "Usage: " + name + " [OPTION] [SONG.sng]\n";
  text += "Write, play and save square-wave melodies on a stave, ";
  text += profile.graphics ? "in a window.\n\n" : "in this terminal.\n\n";
  for (const Option& option : OPTIONS) {
    if (option.window_only && !profile.graphics) continue;
    const std::string names =
        option.short_name.empty() ? std::string(option.name) : std::string(option.short_name) + ", " + std::string(option.name);
    text += aligned(names, OPTION_COLUMN, option.help);
  }
  text += "\nMain menu: 1 create a song, 2 play songs, 3 save the song, 4 alter a song,\n";
  text += "5 leave; Alt+Z anywhere: ";
  text += profile.graphics ? SUSPEND_KEY_DOES_WINDOW : SUSPEND_KEY_DOES;
  text += ". Editor keys:\n";
  for (const KeyLine& key : EDITOR_KEYS) text += aligned(key.keys, KEY_COLUMN, key.does);
  if (profile.has_help) text += aligned(KEY_SUMMARY_KEY.keys, KEY_COLUMN, KEY_SUMMARY_KEY.does);
  if (!profile.graphics) text += TERMINAL_ALTERNATIVES;
  text += "\nSongs are NAME.sng files in the current directory; SONG.sng or Ctrl+O opens\n";
  text += "one on the stave, Ctrl+S saves it. The " + name + "(1) manual tells more.\n";
  return text;
}

// Why the folder cannot be used: where a part of its path is a file (as when
// XDG_STATE_HOME names a file), that part is named.
std::string blocking_reason(const std::string& dir, int error) {
  if (error != ENOTDIR) return recovery_reason(error);
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    struct stat st {};
    if (::stat(part.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return part + " is not a directory";
    if (slash == std::string::npos) break;
  }
  return recovery_reason(error);
}

// One path a line on standard output; where there are none, a line on
// standard error says where they would be.
void list_recovered_songs(const BuildProfile& profile, EditorCommand& command) {
  const std::string dir = recovery_dir();
  int error = dir.empty() ? 0 : recovery_folder_check(dir);
  // A folder that cannot be read (or a file where a folder should be) is no
  // folder without songs; one that does not exist yet is.
  if (error == 0 && !dir.empty()) {
    if (DIR* stream = ::opendir(dir.c_str())) {
      ::closedir(stream);
    } else {
      error = errno;
    }
  }
  // A folder another user could have filled lists nothing: its songs may be forged.
  if (error != 0 && error != ENOENT) {
    answer(command, "");
    command.exit_code = 1;
    command.to_stderr = std::string(profile.program_name) + ": the songs in " + visible_text(dir) +
                        " are not listed: " + visible_text(blocking_reason(dir, error)) + "\n";
    return;
  }
  std::string listing;
  for (const std::string& path : recovered_songs(dir)) listing += visible_text(path) + "\n";
  answer(command, listing);
  if (listing.empty()) {
    command.to_stderr = std::string(profile.program_name) + ": no recovered songs in " +
                        (dir.empty() ? std::string("a home directory, for none is known") : visible_text(dir)) + "\n";
  }
}

void refuse(const BuildProfile& profile, EditorCommand& command, const std::string& what) {
  const std::string name = profile.program_name;
  command.run = false;
  command.exit_code = USAGE_EXIT_CODE;
  // What is refused quotes the command line, shown as text whatever it holds.
  command.to_stderr = name + ": " + visible_text(what) + "\nTry '" + name + " --help' for more information.\n";
}

}  // namespace

EditorCommand read_command_line(const BuildProfile& profile, std::span<const char* const> args) {
  EditorCommand command;
  bool options_end = false;  // after "--" every word is a song's path, even one starting with '-'
  for (const char* arg : args) {
    const std::string_view word = arg;
    const Option* found = nullptr;
    for (const Option& option : OPTIONS) {
      if (option.window_only && !profile.graphics) continue;
      if (!options_end && (word == option.name || (!option.short_name.empty() && word == option.short_name))) {
        found = &option;
      }
    }
    if (found != nullptr) {
      found->apply(profile, command);
    } else if (!options_end && word == "--") {
      options_end = true;
    } else if (!options_end && word.starts_with('-')) {
      refuse(profile, command, "unknown option '" + std::string(word) + "'");
    } else if (word.empty()) {
      refuse(profile, command, "the song's name is empty");
    } else if (!command.song_path.empty()) {
      refuse(profile, command, "opens one song, not two ('" + command.song_path + "', '" + std::string(word) + "')");
    } else {
      command.song_path = word;
    }
    // --help, --version and a refusal answer at once: what follows is not read.
    if (!command.run) break;
  }
  // The program works in the songs folder once the song is read: the song
  // keeps the file it was named by, which Ctrl+S saves back to, rather than
  // one of that name in the songs folder.
  if (command.run && command.music_folder && !command.song_path.empty()) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(command.song_path, error);
    if (!error) command.song_path = absolute.string();
  }
  return command;
}
