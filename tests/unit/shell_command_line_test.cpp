// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.hpp"
#include "tests/support/env_set.hpp"

namespace {

// Lets each test give the words after the program name as a braced list; the profile decides which
// options exist and which program name starts every message.
EditorCommand read(const BuildProfile& profile, std::vector<const char*> args) {
  return read_command_line(profile, args);
}

// Splits text at each newline; getline gives no empty last line after a final newline, so "a\nb\n"
// yields two lines, which the help test's line count relies on.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The three builds; a test that loops over this list must hold in each of them.
const BuildProfile* const ALL_PROFILES[] = {&text_profile, &graphics_profile, &compact_profile};

TEST(EditorCommandLine, WithoutArgumentsTheEditorRuns) {
  const EditorCommand command = read(text_profile, {});
  EXPECT_TRUE(command.run);
  EXPECT_EQ(command.to_stdout, "");
  EXPECT_EQ(command.to_stderr, "");
}

TEST(EditorCommandLine, OneWordThatIsNoOptionIsASongToOpen) {
  struct Case {
    std::vector<const char*> args;
    const char* path;
  };
  // Each path comes back exactly as given, with no extension added; after "--" even a word that
  // starts with a dash, such as "--help", is a path.
  const Case cases[] = {
      {{"tune.sng"}, "tune.sng"},
      {{"old/songs/a tune with a long name.sng"}, "old/songs/a tune with a long name.sng"},
      {{"--", "-dash.sng"}, "-dash.sng"},  // after "--" a word is a path, whatever it starts with
      {{"--", "--help"}, "--help"},
      {{"tune"}, "tune"},  // opened as named: no extension is added
  };
  for (const BuildProfile* profile : ALL_PROFILES) {
    for (const Case& c : cases) {
      // The trace names the build and the path, so a failure shows which pair broke.
      SCOPED_TRACE(std::string(profile->program_name) + " " + c.path);
      const EditorCommand command = read(*profile, c.args);
      EXPECT_TRUE(command.run);
      EXPECT_EQ(command.song_path, c.path);
      EXPECT_EQ(command.to_stdout, "");
      EXPECT_EQ(command.to_stderr, "");
    }
  }
  // With no word at all, the song path is empty and no song is named.
  EXPECT_EQ(read(text_profile, {}).song_path, "");
}

// Words are read in order, and the first one that answers or is refused settles the command; later
// words are not looked at.
TEST(EditorCommandLine, EachWordIsAnsweredOrRefusedAndTheFirstAnswerCounts) {
  enum Answer { HELP, VERSION, REFUSED };
  struct Case {
    std::vector<const char*> args;
    Answer answer;
    const char* refusal;  // the first line on standard error when refused
  };
  // For example, in {"--bogus", "--help"} the first word is refused before "--help" is reached,
  // while {"--help", "--bogus"} answers with help. Options match only exactly and by case, so
  // "-H", "-hh", "--HELP" and "--help=all" are refused, as are "-" and an empty word.
  const std::vector<Case> cases = {
      {{"--help"}, HELP, ""},
      {{"--version"}, VERSION, ""},
      {{"--help", "--version"}, HELP, ""},
      {{"--version", "--help"}, VERSION, ""},
      {{"--help", "--bogus"}, HELP, ""},  // an answer ends the reading
      {{"--bogus", "--help"}, REFUSED, "unknown option '--bogus'"},
      {{"-h"}, HELP, ""},
      {{"-h", "--bogus"}, HELP, ""},
      {{"-H"}, REFUSED, "unknown option '-H'"},
      {{"-hh"}, REFUSED, "unknown option '-hh'"},
      {{"--help=all"}, REFUSED, "unknown option '--help=all'"},
      {{"--HELP"}, REFUSED, "unknown option '--HELP'"},
      {{"-"}, REFUSED, "unknown option '-'"},
      {{""}, REFUSED, "the song's name is empty"},
      {{"a.sng", "b.sng"}, REFUSED, "opens one song, not two ('a.sng', 'b.sng')"},
      {{"a.sng", "--bogus"}, REFUSED, "unknown option '--bogus'"},
      {{"--", "a.sng", "--help"}, REFUSED, "opens one song, not two ('a.sng', '--help')"},
  };
  for (const BuildProfile* profile : ALL_PROFILES) {
    const std::string name = profile->program_name;
    for (const Case& c : cases) {
      // Shows the first word, and " ..." when more follow, so cases that share a first word can
      // still be told apart.
      SCOPED_TRACE(name + " " + (c.args.empty() ? "" : c.args[0]) + (c.args.size() > 1 ? " ..." : ""));
      const EditorCommand command = read(*profile, c.args);
      // Every case here ends the program before the editor starts, whether it answers or is
      // refused.
      EXPECT_FALSE(command.run);
      switch (c.answer) {
        case HELP:
          EXPECT_EQ(command.exit_code, 0);
          // rfind from position 0 can only match at 0, so this checks that the help text begins
          // with the usage line.
          EXPECT_EQ(command.to_stdout.rfind("Usage: " + name + " [OPTION] [SONG.sng]\n", 0), 0u) << command.to_stdout;
          EXPECT_EQ(command.to_stderr, "");
          break;
        case VERSION:
          EXPECT_EQ(command.exit_code, 0);
          EXPECT_EQ(command.to_stdout, name + " " + STAVERLY_VERSION +
                                           "\n"
                                           "Copyright (C) 2026 the Staverly authors\n"
                                           "License MIT: <https://opensource.org/licenses/MIT>\n"
                                           "This is free software: you are free to change and redistribute it.\n"
                                           "There is NO WARRANTY, to the extent permitted by law.\n");
          // The version must be three numbers joined by dots, such as "1.4.0".
          EXPECT_TRUE(std::regex_match(STAVERLY_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
          EXPECT_EQ(command.to_stderr, "");
          break;
        case REFUSED:
          // A refusal exits with the usage code, and that code is 64.
          EXPECT_EQ(command.exit_code, USAGE_EXIT_CODE);
          EXPECT_EQ(USAGE_EXIT_CODE, 64);
          EXPECT_EQ(command.to_stdout, "");
          // A refusal is one line, "name: reason", followed by a line that points to the help
          // option; nothing goes to standard output.
          EXPECT_EQ(command.to_stderr, name + ": " + c.refusal + "\nTry '" + name +
                                           " --help' for more information.\n");
          break;
      }
    }
  }
}

// Only the graphics build accepts --music-folder; the other builds refuse it and leave it out of
// their help.
TEST(EditorCommandLine, TheWindowBuildAloneTakesTheMusicFolderOption) {
  const EditorCommand window = read(graphics_profile, {"--music-folder"});
  EXPECT_TRUE(window.run);
  EXPECT_TRUE(window.music_folder);
  // The two leading spaces and the trailing space match the option's own entry in the help list,
  // not a mention of it in other text.
  EXPECT_NE(read(graphics_profile, {"--help"}).to_stdout.find("  --music-folder "), std::string::npos);
  for (const BuildProfile* profile : {&text_profile, &compact_profile}) {
    SCOPED_TRACE(profile->program_name);
    const EditorCommand terminal = read(*profile, {"--music-folder"});
    EXPECT_FALSE(terminal.run);
    EXPECT_EQ(terminal.exit_code, USAGE_EXIT_CODE);
    EXPECT_EQ(terminal.to_stderr.rfind(std::string(profile->program_name) + ": unknown option '--music-folder'", 0), 0u);
    EXPECT_EQ(read(*profile, {"--help"}).to_stdout.find("--music-folder"), std::string::npos);
  }
  // The flag stays false unless the option is given.
  EXPECT_FALSE(read(graphics_profile, {}).music_folder);
}

TEST(EditorCommandLine, ASongNamedWithTheMusicFolderKeepsTheFileItWasNamedByAfterTheFolderIsEntered) {
  // The program enters the songs folder after reading the song: a name
  // relative to where it started is made whole first, so that Ctrl+S saves
  // to that file and not over a song of the same name in the songs folder.
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::vector<const char*> args;
    std::string song_path;
  };
  // A relative name is joined to the starting folder whichever side of the option it stands on, so
  // "old/tune.sng" becomes here + "/old/tune.sng"; a full path is kept as it is.
  const Case cases[] = {
      {{"--music-folder", "tune.sng"}, here + "/tune.sng"},
      {{"old/tune.sng", "--music-folder"}, here + "/old/tune.sng"},
      {{"--music-folder", "/songs/tune.sng"}, "/songs/tune.sng"},
      {{"tune.sng"}, "tune.sng"},  // the program stays where it started
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.song_path);
    const EditorCommand command = read(graphics_profile, c.args);
    EXPECT_TRUE(command.run);
    EXPECT_EQ(command.song_path, c.song_path);
  }
}

TEST(EditorCommandLine, HelpFitsTheScreenAndNamesWhatEachBuildHas) {
  struct Case {
    const BuildProfile* profile;
    bool key_summary;           // "? /" is listed
    bool terminal_alternatives; // the stand-ins for keys a terminal keeps
    const char* display;
    const char* suspend;        // what the suspend key does
  };
  const Case cases[] = {
      {&text_profile, true, true, "in this terminal.", "Alt+Z anywhere: suspend (the shell's fg resumes)"},
      {&graphics_profile, false, false, "in a window.", "Alt+Z anywhere: minimise the window"},
      {&compact_profile, false, true, "in this terminal.", "Alt+Z anywhere: suspend (the shell's fg resumes)"},
  };
  for (const Case& c : cases) {
    const std::string name = c.profile->program_name;
    SCOPED_TRACE(name);
    // The help has to stay within 26 lines of at most 79 characters each.
    const std::string help = read(*c.profile, {"--help"}).to_stdout;
    const std::vector<std::string> lines = lines_of(help);
    EXPECT_LE(lines.size(), 26u);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
    for (const char* option : {"  -h, --help ", "  --version ", "  --recover "}) {
      EXPECT_NE(help.find(option), std::string::npos);
    }
    // One wording for every option that answers and ends.
    for (const std::string& line : lines) {
      // Each option that prints something and then ends the program is described with the same
      // ending, " and exit", and " and end" appears nowhere.
      if (line.starts_with("  -h, --help ") || line.starts_with("  --version ") || line.starts_with("  --recover ")) {
        EXPECT_TRUE(line.ends_with(" and exit")) << line;
      }
    }
    EXPECT_EQ(help.find(" and end"), std::string::npos);
    // Keys that the help of every build must name; the trailing spaces after "Q", "H", "L" and "W"
    // keep a letter inside another word from counting.
    for (const char* key : {"F1 F3 F5 F7 F9 Shift+F9", "Ins Del", "Esc", "Q ", "Ctrl+Z Ctrl+Y", "H ", "L ", "W "}) {
      EXPECT_NE(help.find(key), std::string::npos) << key;
    }
    EXPECT_NE(help.find(c.display), std::string::npos);
    EXPECT_NE(help.find(c.suspend), std::string::npos);
    // The "? /" summary has to begin a line of its own; only the text build has one.
    EXPECT_EQ(help.find("\n  ? /") != std::string::npos, c.key_summary);
    EXPECT_EQ(help.find("Alt+1 ... Alt+0 for F1 ... F10") != std::string::npos, c.terminal_alternatives);
    // The help points to the manual page, written as the program name followed by "(1)".
    EXPECT_NE(help.find(name + "(1)"), std::string::npos);  // the manual
  }
}

TEST(EditorCommandLine, RecoverListsTheKeptSongsNewestFirstAndEnds) {
  // mkdtemp replaces the XXXXXX in place with a unique name and creates that folder; it returns
  // null on failure.
  char pattern[] = "/tmp/staverly-recover-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string state = pattern;
  const std::string kept = state + "/staverly";
  std::filesystem::create_directory(kept);
  // XDG_STATE_HOME names the state folder, and the kept songs are looked for in its "staverly"
  // subfolder.
  const EnvSet state_home("XDG_STATE_HOME", state.c_str());

  // An empty folder is not an error: the exit code is 0, the note goes to standard error, and
  // standard output stays empty.
  EditorCommand command = read(compact_profile, {"--recover"});
  EXPECT_FALSE(command.run);
  EXPECT_EQ(command.exit_code, 0);
  EXPECT_EQ(command.to_stdout, "");
  EXPECT_EQ(command.to_stderr, "staverly-compact: no recovered songs in " + kept + "\n");

  // Both names differ only in their stamp, and the one whose stamp sorts later must be listed
  // first.
  for (const char* name : {"recovered-20260102-030405.sng", "recovered-20261231-235959.sng"}) {
    std::ofstream(kept + "/" + name) << "song";
  }
  // --recover comes first, so it answers and "--help" is ignored.
  command = read(text_profile, {"--recover", "--help"});  // the first answer counts
  EXPECT_EQ(command.exit_code, 0);
  EXPECT_EQ(command.to_stdout,
            kept + "/recovered-20261231-235959.sng\n" + kept + "/recovered-20260102-030405.sng\n");
  EXPECT_EQ(command.to_stderr, "");

  // A folder others may write in: what it holds could be forged.
  std::filesystem::permissions(kept, std::filesystem::perms::others_write, std::filesystem::perm_options::add);
  command = read(text_profile, {"--recover"});
  EXPECT_FALSE(command.run);
  EXPECT_EQ(command.exit_code, 1);
  EXPECT_EQ(command.to_stdout, "");
  EXPECT_EQ(command.to_stderr, "staverly-text: the songs in " + kept +
                                   " are not listed: others may write in it (chmod go-w makes it yours alone)\n");
  // The EXPECTs above do not return early on failure, so this removal still runs; only the ASSERT
  // on mkdtemp, which comes before anything is created, can skip it.
  std::filesystem::remove_all(state);
}

// XDG_STATE_HOME naming a file, or a folder that cannot be read: no folder
// without songs, but one that cannot be looked in, and the reason why.
TEST(EditorCommandLine, RecoverTellsWhyTheFolderCannotBeLookedIn) {
  char pattern[] = "/tmp/staverly-recover-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  const std::string file = base + "/state";
  // A plain file stands where the state folder should be.
  std::ofstream(file) << "not a folder";
  {
    const EnvSet state_home("XDG_STATE_HOME", file.c_str());
    const EditorCommand command = read(text_profile, {"--recover"});
    EXPECT_FALSE(command.run);
    EXPECT_EQ(command.exit_code, 1);
    EXPECT_EQ(command.to_stdout, "");
    // The message names the "staverly" folder that would hold the songs, and then the path that is
    // not a folder, here the state home itself.
    EXPECT_EQ(command.to_stderr,
              "staverly-text: the songs in " + file + "/staverly are not listed: " + file + " is not a directory\n");
  }
  {
    // A file where the folder of kept songs itself should be.
    const EnvSet state_home("XDG_STATE_HOME", base.c_str());
    // This time the state home is a real folder, but a file takes the place of its "staverly"
    // subfolder.
    std::ofstream(base + "/staverly") << "not a folder";
    const EditorCommand command = read(text_profile, {"--recover"});
    EXPECT_EQ(command.exit_code, 1);
    EXPECT_EQ(command.to_stderr, "staverly-text: the songs in " + base + "/staverly are not listed: " + base +
                                     "/staverly is not a directory\n");
  }
  {
    // A state home that does not exist yet: simply no songs.
    const std::string missing = base + "/missing";
    // A state home that does not exist is treated like an empty one: exit code 0 and the "no
    // recovered songs" note.
    const EnvSet state_home("XDG_STATE_HOME", missing.c_str());
    const EditorCommand command = read(text_profile, {"--recover"});
    EXPECT_EQ(command.exit_code, 0);
    EXPECT_EQ(command.to_stderr, "staverly-text: no recovered songs in " + missing + "/staverly\n");
  }
  std::filesystem::remove_all(base);
}

}  // namespace
