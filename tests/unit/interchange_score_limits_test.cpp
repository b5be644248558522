// SPDX-License-Identifier: MIT
// What a score may hold whatever it is given: a title of any bytes becomes
// one line of UTF-8 that XML and ABC readers take, and a song whose notes
// would be tied into more parts than a score is written with is refused
// before anything is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "interchange/abc.hpp"
#include "interchange/interchange.hpp"
#include "interchange/musicxml.hpp"
#include "interchange/notation.hpp"
#include "tests/support/song_dir.hpp"

namespace {

TEST(ScoreTitle, IsOneLineOfUtf8WithoutControlCharacters) {
  struct Case {
    const char* what;
    std::string given;
    std::string title;
  };
  const Case cases[] = {
      {"plain", "Morning Reel", "Morning Reel"},
      {"letters beyond ASCII", "Caf\xc3\xa9 \xe2\x99\xaa", "Caf\xc3\xa9 \xe2\x99\xaa"},
      {"escape codes", "\x1b]0;x\x07Tune\x1b[2J", "]0;x Tune [2J"},
      {"line breaks", "one\r\ntwo\nthree", "one  two three"},
      {"a C1 control", "a\xc2\x85" "b", "a b"},
      {"a Latin-1 file name", "caf\xe9", "caf\xef\xbf\xbd"},
      {"a surrogate and a noncharacter", "\xed\xa0\x80|\xef\xbf\xbe", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd|\xef\xbf\xbd"},
      {"blanks at the ends", "\t Jig \n", "Jig"},
      {"nothing left", "\x01\x02", "Untitled"},
      {"empty", "", "Untitled"},
  };
  for (const Case& c : cases) EXPECT_EQ(score_title(c.given), c.title) << c.what;
}

TEST(ScoreTitle, EachWriterWritesItAsItsFormatReadsIt) {
  const Notes song{{440, 50}};
  NotationOptions options;
  options.title = "50% <off> & \x1b[2J\nX:2";
  EXPECT_EQ(abc_write(song, options).text.substr(0, 29), "X:1\nT:50\\% <off> &  [2J X:2\nM");
  EXPECT_NE(musicxml_write(song, options).text.find("<work-title>50% &lt;off&gt; &amp;  [2J X:2</work-title>"), std::string::npos);
}

// A song of whole notes of 4 seconds: its tempo makes each a whole note.
Notes long_notes(size_t count) { return Notes(count, Note{440, 400}); }

NotationOptions meter(int beats, int unit) {
  NotationOptions options;
  options.beats_per_measure = beats;
  options.beat_unit = unit;
  options.free_meter = beats == 0;
  return options;
}

TEST(ScoreSize, ASongTiedIntoMorePartsThanAScoreHoldsIsRefusedAndTheNoteSplitMostNamed) {
  struct Case {
    const char* what;
    Notes song;
    NotationOptions options;
    bool too_long;
  };
  Notes one_long = long_notes(4);
  one_long[2].ticks = 65535;  // 163.84 whole notes: 10486 parts under 1/64
  const Case cases[] = {
      {"whole notes under 4/4", long_notes(4000), meter(4, 4), false},
      {"whole notes under 1/64", long_notes(4000), meter(1, 64), true},
      {"whole notes under 1/16, just within", long_notes(SCORE_NOTES_MAX / 16), meter(1, 16), false},
      {"whole notes under 1/16, one too many", long_notes(SCORE_NOTES_MAX / 16 + 1), meter(1, 16), true},
      {"one long note under 1/64", one_long, meter(1, 64), false},
      {"free meter", long_notes(4000), meter(0, 0), false},
  };
  for (const Case& c : cases) {
    const AbcWritten abc = abc_write(c.song, c.options);
    const MusicXmlWritten xml = musicxml_write(c.song, c.options);
    EXPECT_EQ(abc.size.too_long, c.too_long) << c.what << ": " << abc.size.written;
    EXPECT_EQ(xml.size.too_long, c.too_long) << c.what << ": " << xml.size.written;
    EXPECT_EQ(abc.text.empty(), c.too_long) << c.what;
    EXPECT_EQ(xml.text.empty(), c.too_long) << c.what;
  }
  // Notes of no length are left out of a score, and do not move the count.
  Notes fits = long_notes(10);
  fits[1].ticks = 0;
  fits[5].ticks = 4000;
  const ScoreSize ten = abc_write(fits, meter(4, 4)).size;
  EXPECT_EQ(std::make_tuple(ten.too_long, ten.written, ten.most_split, ten.most_parts),
            std::make_tuple(false, size_t{8 + 10}, size_t{5}, size_t{10}));
  Notes many = long_notes(2000);
  many[3].ticks = 0;
  many[7].ticks = 65535;
  const ScoreSize size = abc_write(many, meter(1, 64)).size;
  EXPECT_EQ(size.most_split, 7u);
  EXPECT_EQ(size.most_parts, 10486u);  // 163.84 whole notes: 10485.6 64ths, from a bar line
  EXPECT_EQ(score_too_long_text(size),
            "too long for a score: it would be written as more than 100000 notes and rests, each tied part counted "
            "(note 7 alone as 10486 tied parts; a longer meter, or none, ties fewer)");
}

// In free meter a score has no bar lines, but MusicXML writes a note longer
// than its longest value as tied values: those are counted too, as many as
// the score writes.
TEST(ScoreSize, TiedValuesOfAFreeMeterCountInMusicXml) {
  const MusicXmlWritten some = musicxml_write(Notes(100, Note{440, 65535}), meter(0, 0));
  ASSERT_FALSE(some.size.too_long);
  size_t notes = 0;
  for (size_t at = some.text.find("<note>"); at != std::string::npos; at = some.text.find("<note>", at + 1)) ++notes;
  EXPECT_EQ(some.size.written, notes);
  EXPECT_GT(notes, 100u * 10);
  // Eighths of 0.15 s set the tempo; the long notes between them are some
  // 80 tied values each.
  Notes song;
  for (size_t i = 0; i < 4095; ++i) song.push_back(Note{440, static_cast<uint16_t>(i % 2 == 0 ? 15 : 65535)});
  const MusicXmlWritten xml = musicxml_write(song, meter(0, 0));
  EXPECT_TRUE(xml.size.too_long) << xml.size.written;
  EXPECT_TRUE(xml.text.empty());
  EXPECT_FALSE(abc_write(song, meter(0, 0)).size.too_long);  // ABC writes any length as one note
}

using ScoreExport = SongDirTest;

TEST_F(ScoreExport, ATooLongScoreIsRefusedBeforeAnythingIsWritten) {
  for (const char* name : {"long.abc", "long.musicxml"}) {
    ScoreDetails details;
    details.beats_per_measure = 1;
    details.beat_unit = 64;
    const ExportResult result = export_song(name, long_notes(4000), SongTiming{}, details);
    EXPECT_EQ(result.error.rfind("too long for a score: ", 0), 0u) << name << ": " << result.error;
    EXPECT_TRUE(result.warning.empty()) << result.warning;
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
  }
}

}  // namespace
