// SPDX-License-Identifier: MIT
#include "cli/args.hpp"

#include <charconv>
#include <map>
#include <set>

namespace {

// The shape of one command: how many file arguments it must be given, the phrase that names them
// when the count is wrong, and which options it accepts.
struct CommandForm {
  size_t files;                  // how many files it takes
  const char* files_text;        // named in a message
  std::set<std::string> options;  // the options it takes
};

// Keyed by the command word; a word not here is refused as an unknown command, and cli_parse looks
// up the chosen command's form here for its options and file count.
const std::map<std::string, CommandForm> COMMANDS = {
    {"play", {1, "a song", {"--from", "--to", "--loop"}}},
    {"export", {2, "a song and the file to make", {"--from", "--to", "--meter", "--title", "--force"}}},
    {"import", {2, "the file to read and the song to make", {"--track", "--channel", "--transpose", "--force", "--tune", "--voice"}}},
    {"info", {1, "a song", {"--notes", "--clef", "--beats", "--tempo"}}},
};

// Whether any command takes the option.
bool known_option(const std::string& word) {
  // Looks through every command, so an option of another command is still known and gets the
  // message that the chosen command takes no such option.
  for (const auto& [name, form] : COMMANDS) {
    if (form.options.count(word) != 0) return true;
  }
  return false;
}

// Options that take a number, with its range.
struct NumberOption {
  int low, high;
};
// Inclusive ranges checked by cli_parse; a value outside, such as --channel 17, is refused with a
// message naming the range.
const std::map<std::string, NumberOption> NUMBER_OPTIONS = {
    {"--from", {0, 65535}},   {"--to", {0, 65535}},        {"--track", {1, 65535}},
    {"--channel", {1, 16}},   {"--transpose", {-96, 96}},  {"--beats", {1, 20}},
    {"--tempo", {0, 9}},
};

std::optional<int> number(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // A leading '+' is skipped because from_chars accepts only '-'; "+5" reads as 5, while "+" alone
  // leaves nothing to read and fails.
  if (first != last && *first == '+') ++first;
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Fails on trailing characters such as "3x", on an empty text, and on a value too large for int.
  if (error != std::errc{} || end != last || first == last) return std::nullopt;
  return value;
}

}  // namespace

ParsedArgs cli_parse(const std::vector<std::string>& arguments) {
  ParsedArgs parsed;
  CliArgs& args = parsed.args;
  auto fail = [&](std::string reason) {
    parsed.error = std::move(reason);
    return parsed;
  };
  bool options_end = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string word = arguments[i];
    // A lone "-" is a word, not an option, so it can name standard input as a file; after "--"
    // every word is a word.
    const bool is_option = !options_end && word.size() > 1 && word[0] == '-';
    if (!is_option) {
      // The first word becomes the command unless --help or --version came before it, in which
      // case words only collect as files.
      if (args.command.empty() && !args.help && !args.version) {
        if (COMMANDS.count(word) == 0) return fail("unknown command '" + word + "'");
        args.command = word;
      } else {
        args.files.push_back(word);
      }
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      args.help = true;
      continue;
    }
    if (word == "--version") {
      args.version = true;
      continue;
    }
    std::optional<std::string> value;
    // The name=value form is split here so that both --from=3 and --from 3 reach the same checks.
    if (const size_t equals = word.find('='); equals != std::string::npos) {
      value = word.substr(equals + 1);
      word.resize(equals);
    }
    if (!known_option(word)) return fail("unknown option '" + word + "'");
    // Options must follow the command, since which options are allowed depends on it.
    if (args.command.empty()) return fail("option " + word + " before a command");
    if (COMMANDS.at(args.command).options.count(word) == 0) {
      return fail("'" + args.command + "' takes no option " + word);
    }
    if (const auto numeric = NUMBER_OPTIONS.find(word); numeric != NUMBER_OPTIONS.end()) {
      if (!value) {
        if (i + 1 == arguments.size()) return fail(word + " needs a number");
        // The next argument is taken as the value whatever it looks like, so --transpose -3 reads
        // -3.
        value = arguments[++i];
      }
      const std::optional<int> n = number(*value);
      if (!n || *n < numeric->second.low || *n > numeric->second.high) {
        return fail(word + " takes a whole number from " + std::to_string(numeric->second.low) + " to " +
                    std::to_string(numeric->second.high) + ", not '" + *value + "'");
      }
      if (word == "--from") args.from = *n;
      if (word == "--to") args.to = *n;
      if (word == "--track") args.track = *n;
      if (word == "--channel") args.channel = *n;
      if (word == "--transpose") args.transpose = *n;
      if (word == "--beats") args.beats = *n;
      if (word == "--tempo") args.tempo = *n;
      continue;
    }
    if (word == "--tune" || word == "--voice" || word == "--meter" || word == "--title" || word == "--clef") {
      if (!value) {
        if (i + 1 == arguments.size()) return fail(word + " needs a value");
        value = arguments[++i];
      }
      if (value->empty()) return fail(word + " needs a value");
      if (word == "--clef" && *value != "treble" && *value != "bass") {
        return fail("--clef takes treble or bass, not '" + *value + "'");
      }
      (word == "--tune"    ? args.tune
       : word == "--voice" ? args.voice
       : word == "--meter" ? args.meter
       : word == "--clef"  ? args.clef
                           : args.title) = *value;
      continue;
    }
    if (value) return fail(word + " takes no value");
    if (word == "--loop") args.loop = true;
    if (word == "--force") args.force = true;
    if (word == "--notes") args.notes = true;
  }
  // With --help or --version, checking ends here, so neither a command nor its files are required.
  if (args.help || args.version) return parsed;
  if (args.command.empty()) return fail("a command is needed: play, export, import or info");
  const CommandForm& form = COMMANDS.at(args.command);
  if (args.files.size() != form.files) return fail("'" + args.command + "' takes " + form.files_text);
  for (const std::string& file : args.files) {
    if (file.empty()) return fail("'': an empty name names no file");
  }
  if (args.from && args.to && *args.to < *args.from) return fail("--to comes before --from");
  return parsed;
}
