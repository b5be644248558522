// SPDX-License-Identifier: MIT
#pragma once
// The command line of `staverly`, read without doing anything.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CliArgs {
  std::string command;             // "play", "export", "import", "info"; empty with --help or --version alone
  std::vector<std::string> files;  // the command's files, in order
  std::optional<int> from, to;     // first and last note played or exported, numbered from 0
  int track = 0, channel = 0;      // MIDI track (1 the first) and channel (1-16); 0 chooses
  int transpose = 0;               // semitones added on import
  std::string tune, voice;         // ABC tune (its X: number) and voice on import; empty: the first
  std::string meter, title;        // the meter ("3/4", "none") and title of a score made by export
  bool loop = false, force = false, notes = false, help = false, version = false;
};

// The arguments after the program's name, or the reason they are not a
// command line of `staverly` (error set).
struct ParsedArgs {
  CliArgs args;
  std::string error;
};
ParsedArgs cli_parse(const std::vector<std::string>& arguments);
