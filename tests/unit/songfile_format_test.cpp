// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "songfile/format.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

TEST(SongFormat, EncodesEachNoteAsPitchThenDurationLowByteFirst) {
  const Words pitch = {262, 30000, 0x1234};
  const Words duration = {60, 96, 0xABCD};
  // Each note becomes four bytes, the pitch word then the duration word, each low byte first: 262
  // is 0x0106 and goes out as 06 01, 60 goes out as 3C 00, and 30000 (0x7530) goes out as 30 75.
  EXPECT_EQ(encode_song(pitch, duration),
            (Bytes{0x06, 0x01, 0x3C, 0x00, 0x30, 0x75, 0x60, 0x00, 0x34, 0x12, 0xCD, 0xAB}));
  EXPECT_EQ(encode_song(Words{}, Words{}), Bytes{});
}

// One decoding check: the bytes of a file, how many entries the pitch and duration buffers hold,
// and the notes expected once both buffers are cut to the returned count.
struct DecodeCase {
  const char* what;
  Bytes bytes;
  size_t capacity;
  Words pitch;
  Words duration;
};

Bytes repeated(size_t n, uint8_t byte) { return Bytes(n, byte); }
// Takes the left side by value, so it can append to its own copy and return it while the caller's
// operands stay as they were.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// n notes of pitch 262 and duration 60.
Bytes notes(size_t n) {
  Bytes b;
  // Each group is 06 01 then 3C 00, that is 0x0106 = 262 then 0x003C = 60, low bytes first.
  for (size_t i = 0; i < n; ++i) b = b + Bytes{0x06, 0x01, 0x3C, 0x00};
  return b;
}

TEST(SongFormat, DecodesTheNotesAFileHolds) {
  const Words w262_32(32, 262), w60_32(32, 60);
  // Rules the table pins down: a pitch whose duration is cut off still loads, with duration
  // 0xFFFF, but a lone trailing byte does not; pitch 0xFFFF ends the song, while duration 0xFFFF
  // does not; 0x1A bytes from offset 128, after 32 notes, end the file, while 0x1A bytes from
  // offset 4 load as notes of 0x1A1A.
  const DecodeCase cases[] = {
      {"empty file", {}, 10, {}, {}},
      {"three notes", Bytes{0x06, 0x01, 0x3C, 0x00, 0x30, 0x75, 0x60, 0x00, 0x26, 0x01, 0x1E, 0x00}, 10,
       {262, 30000, 294}, {60, 96, 30}},
      {"10 bytes: the third duration is cut off", notes(2) + Bytes{0x26, 0x01}, 10, {262, 262, 294},
       {60, 60, 0xFFFF}},
      {"4n+3 bytes: the lone duration byte is not a word", notes(2) + Bytes{0x26, 0x01, 0x1E}, 10,
       {262, 262, 294}, {60, 60, 0xFFFF}},
      {"4n+1 bytes: a single trailing byte is ignored", notes(2) + Bytes{0x26}, 10, {262, 262}, {60, 60}},
      {"third pitch 0xFFFF ends the song", notes(2) + Bytes{0xFF, 0xFF, 0x3C, 0x00} + notes(1), 10, {262, 262},
       {60, 60}},
      {"0xFFFF as a duration is a duration", Bytes{0x06, 0x01, 0xFF, 0xFF} + notes(1), 10, {262, 262},
       {0xFFFF, 60}},
      {"stops at the capacity", notes(5), 3, {262, 262, 262}, {60, 60, 60}},
      {"padding from a block start is the end", notes(32) + repeated(128, 0x1A), 100, w262_32, w60_32},
      {"padding inside a block loads as notes", notes(1) + repeated(4, 0x1A), 10, {262, 0x1A1A}, {60, 0x1A1A}},
      {"a block that starts with 0x1A and goes on with music is music",
       notes(32) + Bytes{0x1A, 0x01, 0x3C, 0x00}, 100, [] {
         Words p(32, 262);
         // The last block's bytes 1A 01, read low byte first, make 0x011A = 282.
         p.push_back(282);
         return p;
       }(),
       [] {
         Words d(32, 60);
         d.push_back(60);
         return d;
       }()},
      {"a file of padding alone is empty", repeated(128, 0x1A), 10, {}, {}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both buffers are zero-filled up to the capacity; decode_song writes into them and returns
    // how many entries it loaded, and the resizes below drop the untouched tail so only loaded
    // notes are compared.
    Words pitch(c.capacity, 0), duration(c.capacity, 0);
    const size_t count = decode_song(c.bytes, pitch, duration);
    pitch.resize(count);
    duration.resize(count);
    EXPECT_EQ(pitch, c.pitch);
    EXPECT_EQ(duration, c.duration);
    // Counted without a capacity, by the same rules.
    if (c.capacity > c.bytes.size() / 4) {
      // The guard skips cases whose capacity could have cut the count short: in "stops at the
      // capacity", 3 is not above 20 / 4 = 5.
      EXPECT_EQ(song_file_entries(c.bytes), count);
    }
  }
  // notes(5) is 20 bytes, so it counts five entries, although the table gave that file a capacity
  // of only 3.
  EXPECT_EQ(song_file_entries(notes(5)), 5u);  // past any capacity
}

// What a save must write not to lose any of a file: every entry, those
// after an end mark too, and a part of one, but not the padding a load
// stops at.
TEST(SongFormat, SlotsCountEveryEntryOfAFileButItsPadding) {
  struct Case {
    const char* what;
    Bytes bytes;
    size_t slots;
  };
  // Slots are the file's length up to any padding that begins at a block start, divided by four
  // and rounded up: 13 bytes give 4, 20 + 108 = 128 bytes give 32, and notes(1) plus 132 padding
  // bytes give 128 / 4 = 32.
  const Case cases[] = {
      {"empty file", {}, 0},
      {"three notes", notes(3), 3},
      {"an end mark and a note after it", notes(1) + Bytes{0xFF, 0xFF, 0x3C, 0x00} + notes(1), 3},
      {"an empty entry and notes after it", notes(2) + repeated(4, 0) + notes(2), 5},
      {"4n+1 bytes", notes(3) + Bytes{0x06}, 4},
      {"4n+2 bytes", notes(3) + Bytes{0xFF, 0xFF}, 4},
      {"padding that starts within a block loads as notes", notes(5) + repeated(108, 0x1A), 32},
      {"padding from a block start to the end does not", notes(32) + repeated(200, 0x1A), 32},
      {"padding over a block start: up to it", notes(1) + repeated(132, 0x1A), 32},
      {"all padding", repeated(128, 0x1A), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(song_file_slots(c.bytes), c.slots) << c.what;
}

TEST(SongFormat, WhatIsSavedLoadsBackTheSame) {
  // No pitch is 0xFFFF, which would end the song on load; 6682 is 0x1A1A at byte 8, not at a block
  // start, so it loads as a note.
  const Words pitch = {262, 30000, 6682, 0, 65534, 282};
  const Words duration = {60, 0xFFFF, 0x1A1A, 7, 0, 1};
  Words p(10), d(10);
  const size_t count = decode_song(encode_song(pitch, duration), p, d);
  ASSERT_EQ(count, pitch.size());
  EXPECT_TRUE(std::equal(pitch.begin(), pitch.end(), p.begin()));
  EXPECT_TRUE(std::equal(duration.begin(), duration.end(), d.begin()));
}

TEST(SongNames, TheFirstEightCharactersCountAndGoToDiskAsUtf8) {
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string typed, file;
  };
  // Typed names are CP437 bytes: 0x82 becomes the two UTF-8 bytes C3 A9, so nine of them keep
  // eight characters, sixteen bytes, before .sng.
  const Case cases[] = {
      {"tune", "tune.sng"},
      {"serenade1x", "serenade.sng"},  // 10 characters: the first 8
      {"abcdefgh", "abcdefgh.sng"},
      {"caf\x82", "caf\xC3\xA9.sng"},  // e acute typed as 0x82
      {times("\x82", 9), times("\xC3\xA9", 8) + ".sng"},  // characters counted, not bytes
      {"songs/march", "songs/ma.sng"},  // a directory prefix counts too
      {"", ".sng"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(song_file_name(c.typed), c.file);
  }
}

TEST(SongNames, Cp437AndUtf8ConvertBothWays) {
  // Every byte but zero, standing alone, must come back unchanged through UTF-8.
  for (int code = 1; code < 256; ++code) {
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one)), one) << code;
  }
  EXPECT_EQ(cp437_to_utf8("\x01\xB0\xFE"), "\xE2\x98\xBA\xE2\x96\x91\xE2\x96\xA0");  // smile, light shade, square
  EXPECT_EQ(utf8_to_cp437("\xE6\x97\xA5"), std::nullopt);   // no such character on the screen
  EXPECT_EQ(utf8_to_cp437("\xC3"), std::nullopt);           // cut-off sequence
  EXPECT_EQ(utf8_to_cp437("\xC0\xAE"), std::nullopt);       // overlong form of '.'
  EXPECT_EQ(utf8_to_cp437("\x01"), std::nullopt);           // a control code, not its picture
}

TEST(SongNames, TextToShowKeepsWhatTheScreenCannotShowAsQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* shown;
  };
  const Case cases[] = {
      {"Is a directory", "Is a directory"},
      {"caf\xC3\xA9", "caf\x82"},
      {"\xE6\x97\xA5 day", "? day"},           // one mark for the whole character
      {"cut \xC3", "cut ?"},                    // a sequence cut off at the end
      {"\xC0\xAE.wav", "??.wav"},              // an overlong form: each byte refused
      {"a\x01" "b", "a?b"},                     // a control code, not its picture
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_to_screen_text(c.utf8), c.shown) << c.utf8;
}

TEST(SongNames, CatalogueListsSongsByTheirNames) {
  struct Case {
    std::string file;
    std::optional<std::string> listed;
  };
  // Per the cases, a .sng ending in any letter case is cut off; the rest must turn into CP437,
  // start with an ASCII letter, hold no tab, end in no blank and be at most 134 characters; the
  // listed name is its CP437 form.
  const Case cases[] = {
      {"TUNE.SNG", "TUNE"},
      {"march.sng", "march"},
      {"Waltz.Sng", "Waltz"},
      {"abcdefgh.sng", "abcdefgh"},
      {"caf\xC3\xA9.sng", "caf\x82"},
      {"\xC3\xA9t\xC3\xA9.sng", std::nullopt},  // first character not a letter A-Z, a-z
      {"1tune.sng", std::nullopt},
      {"-tune.sng", std::nullopt},
      {"+tune.sng", std::nullopt},
      {".sng", std::nullopt},
      {"abcdefghi.sng", "abcdefghi"},  // longer than 8: listed, to be typed whole
      {"my tune.sng", "my tune"},
      {"my tune .sng", std::nullopt},  // a typed name loses the blanks after it
      {"my\ttune.sng", std::nullopt},
      {std::string(134, 'a') + ".sng", std::string(134, 'a')},
      {std::string(135, 'a') + ".sng", std::nullopt},  // longer than a typed line
      {"notes.txt", std::nullopt},
      {"tune.sngx", std::nullopt},
      {"tune", std::nullopt},
      {"\xE6\x97\xA5.sng", std::nullopt},
      {"a\xE6\x97\xA5.sng", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(catalogue_name(c.file), c.listed);
  }
}

TEST(SongNames, ACatalogueCellShowsALongNameCutAndMarked) {
  EXPECT_EQ(catalogue_cell_name("tune"), "tune");
  EXPECT_EQ(catalogue_cell_name("abcdefgh"), "abcdefgh");
  // Sixteen characters become the first seven plus a tilde, which keeps the cell at eight.
  EXPECT_EQ(catalogue_cell_name("birthday-song-v3"), "birthda~");
}

TEST(SongNames, CatalogueOrderIgnoresLetterCase) {
  // std::sort keeps no order among equal elements, so Alpha landing ahead of alpha holds only if
  // catalogue_before orders the two itself; 0x90 sorts after every ASCII letter.
  std::vector<std::string> names = {"beta", "Alpha", "alpha", "\x90te", "caf\x82", "Zulu", "gamma"};
  std::sort(names.begin(), names.end(), catalogue_before);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "beta", "caf\x82", "gamma", "Zulu", "\x90te"}));
  // Folding matches UTF-8 É (C3 89) with é (C3 A9), as well as ASCII letter case.
  EXPECT_EQ(file_name_folded("CAF\xC3\x89.SNG"), file_name_folded("caf\xC3\xA9.sng"));
  EXPECT_NE(file_name_folded("tune1.sng"), file_name_folded("tune2.sng"));
}

}  // namespace
