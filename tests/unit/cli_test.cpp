// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/args.hpp"
#include "cli/report.hpp"
#include "state/state.hpp"

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < line.size()) {
    const size_t end = line.find(' ', start);
    out.push_back(line.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Each option takes its value either as the next word (--from 3) or after an equals sign (--to=9).
// A bare flag such as --loop stands alone.
TEST(CliParse, CommandLinesThatAreRight) {
  const ParsedArgs play = cli_parse(words("play tune.sng --from 3 --to=9 --loop"));
  EXPECT_EQ(play.error, "");
  EXPECT_EQ(play.args.command, "play");
  EXPECT_EQ(play.args.files, std::vector<std::string>{"tune.sng"});
  EXPECT_EQ(play.args.from, 3);
  EXPECT_EQ(play.args.to, 9);
  EXPECT_TRUE(play.args.loop);

  // Options may come before, between and after the file names. A value that starts with a minus
  // sign, as in --transpose -12, is read as the option's value, not as another option.
  const ParsedArgs import = cli_parse(words("import --transpose -12 in.mid --channel=10 out.sng --track 2 --force"));
  EXPECT_EQ(import.error, "");
  EXPECT_EQ(import.args.files, (std::vector<std::string>{"in.mid", "out.sng"}));
  EXPECT_EQ(import.args.transpose, -12);
  EXPECT_EQ(import.args.channel, 10);
  EXPECT_EQ(import.args.track, 2);
  EXPECT_TRUE(import.args.force);

  // A lone "-" is taken as a file name.
  EXPECT_EQ(cli_parse(words("export tune.sng -")).args.files, (std::vector<std::string>{"tune.sng", "-"}));
  EXPECT_TRUE(cli_parse(words("export tune.sng tune.wav --force")).args.force);
  // After "--" every word is a file name, even one that starts with a dash.
  EXPECT_EQ(cli_parse(words("import - -- -odd.sng")).args.files, (std::vector<std::string>{"-", "-odd.sng"}));
  // The value +0 is never looked at: the command refusing --transpose is the error that is
  // reported.
  EXPECT_EQ(cli_parse(words("info tune.sng --transpose=+0 --notes")).error, "'info' takes no option --transpose");
  EXPECT_TRUE(cli_parse(words("--help")).args.help);
  EXPECT_TRUE(cli_parse(words("export --help")).args.help);
  EXPECT_TRUE(cli_parse(words("--version")).args.version);
}

// Each error names the first thing wrong. For example, "--from -1" is judged as a number out of
// range, not as an unknown option, and --to given before --from is refused for its order alone.
TEST(CliParse, CommandLinesThatAreWrongSayWhat) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "a command is needed: play, export, import or info"},
      {"record tune.sng", "unknown command 'record'"},
      {"--loop play tune.sng", "option --loop before a command"},
      {"--bogus", "unknown option '--bogus'"},
      {"-x play tune.sng", "unknown option '-x'"},
      {"play tune.sng --bogus", "unknown option '--bogus'"},
      {"play tune.sng --bogus=1", "unknown option '--bogus'"},
      {"play", "'play' takes a song"},
      {"export tune.sng", "'export' takes a song and the file to make"},
      {"import a.mid b.sng c.sng", "'import' takes the file to read and the song to make"},
      {"play tune.sng --force", "'play' takes no option --force"},
      {"play tune.sng --from", "--from needs a number"},
      {"play tune.sng --from x", "--from takes a whole number from 0 to 65535, not 'x'"},
      {"play tune.sng --from -1", "--from takes a whole number from 0 to 65535, not '-1'"},
      {"import a.mid b.sng --channel 17", "--channel takes a whole number from 1 to 16, not '17'"},
      {"import a.mid b.sng --track 0", "--track takes a whole number from 1 to 65535, not '0'"},
      {"import a.mid b.sng --transpose 3.5", "--transpose takes a whole number from -96 to 96, not '3.5'"},
      {"play tune.sng --loop=yes", "--loop takes no value"},
      {"play tune.sng --to 2 --from 5", "--to comes before --from"},
      {"info --force tune.sng", "'info' takes no option --force"},
  };
  // The empty case is passed as no words at all.
  for (const auto& [line, error] : cases) EXPECT_EQ(cli_parse(line[0] ? words(line) : std::vector<std::string>{}).error, error) << line;
  // A name that is empty names no file (it would be told as no name at all).
  for (const std::vector<std::string>& line : {std::vector<std::string>{"info", ""}, {"export", "tune.sng", ""},
                                              {"import", "", "tune.sng"}}) {
    EXPECT_EQ(cli_parse(line).error, "'': an empty name names no file") << line[0];
  }
}

// A pitch is named by its nearest equal-tempered note and the cents it lies off that note. 330 Hz
// against E4 at 329.63 Hz is 1200·log2(330/329.63) ≈ 1.9, shown as +2. Only REST_PITCH reads as a
// rest. Other pitches out of range, like 20 and 25000, read as silent.
TEST(CliReport, PitchesByNameAndCents) {
  const std::pair<uint16_t, const char*> cases[] = {
      {440, "A4"}, {330, "E4 +2 cents"}, {700, "F5 +4 cents"}, {62, "B1 +7 cents"}, {21, "E0 +33 cents"},
      {REST_PITCH, "rest"}, {20, "silent"}, {25000, "silent"}, {12000, "F#9 +23 cents"},
  };
  for (const auto& [hz, text] : cases) EXPECT_EQ(pitch_text(hz), text) << hz;
}

TEST(CliReport, InfoNotesNameWhatTheStaveShowsAndTheEntriesNoKeyMakes) {
  const Notes entries = {{330, 90},  {466, 22},   {REST_PITCH, 120}, {450, 60}, {330, 61},
                         {0, 60},    {0x1A1A, 60}, {1048, 60},       {98, 30},  {REST_PITCH, 7}};
  // The third field is the tempo digit. With it at 5, a beat is 100 a minute, or 600 ms, which is
  // 60 ticks of 10 ms. At 4 beats a whole note that is a quarter. So 90 ticks is a dotted quarter
  // and 120 is a half.
  const std::vector<std::string> treble = info_notes(entries, StaveSetup{false, 4, 5, true});
  const std::vector<std::string> bass = info_notes(entries, StaveSetup{true, 4, 5, false});
  // Two heading lines, the set-up and the column names, come before one line per entry. The stave
  // column starts at character 48.
  ASSERT_EQ(treble.size(), entries.size() + 2);
  EXPECT_EQ(treble[0], "on the stave: treble clef, 4 beats a whole note, tempo 5 (100 beats a minute, as the lengths suggest)");
  EXPECT_EQ(bass[0], "on the stave: bass clef, 4 beats a whole note, tempo 5 (100 beats a minute)");
  const char* treble_values[] = {"dotted quarter", "dotted 16th", "half rest", "quarter, no key makes it",
                                 "quarter, no key makes it", "quarter, no key makes it", "quarter, no key makes it",
                                 "quarter, no key makes it", "eighth, no key makes it", "16th rest, no key makes it"};
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& line = treble[i + 2];
    EXPECT_EQ(line.substr(48), treble_values[i]) << line;
  }
  // 98 Hz is the bass clef's bottom line, below every treble row.
  EXPECT_EQ(bass[10].substr(48), "eighth");
}

// The set-up line names the tempo as its digit and as beats a minute; the
// beat is what the beats a whole note make it (a half note at 2).
TEST(CliReport, InfoNamesTheTempoInBeatsAMinute) {
  struct Case {
    StaveSetup setup;
    const char* line;
  };
  const Case cases[] = {
      {{false, 4, 0, false}, "on the stave: treble clef, 4 beats a whole note, tempo 0 (60 beats a minute)"},
      {{false, 4, 9, true}, "on the stave: treble clef, 4 beats a whole note, tempo 9 (214 beats a minute, as the lengths suggest)"},
      {{true, 2, 3, false}, "on the stave: bass clef, 2 beats a whole note, tempo 3 (75 beats a minute)"},
  };
  // Tempo digits map as 0 to 60, 3 to 75, 5 to 100 and 9 to 214 beats a minute, whatever the other
  // fields hold.
  for (const Case& c : cases) EXPECT_EQ(info_notes({}, c.setup).at(0), c.line);
}

TEST(CliReport, AFilesTempoAndTheNearestDigit) {
  // 60e6 / 600001 is just under 100 quarter notes a minute and is shown rounded to 100. Any rate
  // below tempo 0's 60 goes to tempo 0, as 20 does here.
  const std::pair<double, const char*> cases[] = {
      {120, "120 quarter notes a minute at the first note, nearest tempo 6 (115 beats a minute at 4 beats a whole note)"},
      {62.5, "62.5 quarter notes a minute at the first note, nearest tempo 1 (63 beats a minute at 4 beats a whole note)"},
      {60e6 / 600001, "100 quarter notes a minute at the first note, nearest tempo 5 (100 beats a minute at 4 beats a whole note)"},
      {20, "20 quarter notes a minute at the first note, nearest tempo 0 (60 beats a minute at 4 beats a whole note)"},
  };
  for (const auto& [per_minute, text] : cases) EXPECT_EQ(file_tempo_text(per_minute), text) << per_minute;
}

TEST(CliReport, InfoCountsWhatPlaysAndSaysWherePlaybackStops) {
  // Counting stops at entry 4, so 440 Hz is not counted. Time is 60+30+15+5 = 110 ticks, or 1.10
  // s. The silent 25000 Hz counts as a note but is left out of lowest and highest. The 2 entries
  // not played take in the stopping entry itself.
  const Notes entries = {{330, 60}, {REST_PITCH, 30}, {700, 15}, {25000, 5}, {0x1A1A, 60}, {440, 60}};
  EXPECT_EQ(info_summary(entries, 4), (std::vector<std::string>{
                                          "3 notes, 1 rest, 0:01.10 (110 ticks)",
                                          "lowest E4 (330 Hz), highest F5 (700 Hz)",
                                          "playback stops at entry 4 (pitch 6682); 2 entries after it not played",
                                      }));
  EXPECT_EQ(info_summary({}, 0), std::vector<std::string>{"0 notes, 0 rests, 0:00.00 (0 ticks)"});
  // 6000 ticks is 60000 ms, far past a dotted whole, yet that longest value is still named, with
  // the no-key remark.
  EXPECT_EQ(info_notes({{330, 60}, {REST_PITCH, 6000}}, StaveSetup{}),
            (std::vector<std::string>{
                "on the stave: treble clef, 4 beats a whole note, tempo 5 (100 beats a minute)",
                "index     Hz  note             ticks        ms  on the stave",
                "    0    330  E4 +2 cents         60       600  quarter",
                "    1  30000  rest              6000     60000  dotted whole rest, no key makes it",
            }));
  // Times are given in ticks of a hundredth of a second: 6123 shows as 1:01.23 and 12000 as
  // 2:00.00.
  EXPECT_EQ(status_text(6123, 12000, 7, 96, {440, 60}), "1:01.23 / 2:00.00  note 7 of 96  A4 440 Hz");
  EXPECT_EQ(status_text(0, 60, 0, 1, {REST_PITCH, 60}), "0:00.00 / 0:00.60  note 0 of 1  rest");
}

}  // namespace
