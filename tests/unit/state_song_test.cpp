// SPDX-License-Identifier: MIT
// The door to the song: its room, which entries play, the notes as a value,
// and the command line working on such values without the song in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "songfile/disk.hpp"
#include "songfile/format.hpp"
#include "state/song.hpp"
#include "tests/support/song_dir.hpp"

namespace {

// For each of the three builds, the room is one less than the build's song capacity.
// song_room_left counts down as song_count rises: with the count at room - 3 it gives 3, and with
// the count equal to the room it gives 0. The profile is set before the clear, so the fresh state
// belongs to that build.
TEST(SongDoor, RoomIsOneLessThanTheArraysInEveryBuild) {
  for (const BuildProfile* profile : {&text_profile, &graphics_profile, &compact_profile}) {
    SCOPED_TRACE(profile->program_name);
    build_profile = profile;
    state_clear_all();
    EXPECT_EQ(song_room(), profile->song_capacity - 1);
    EXPECT_EQ(song_room_left(), song_room());
    song_count = static_cast<int16_t>(song_room() - 3);
    EXPECT_EQ(song_room_left(), 3);
    song_count = song_room();
    EXPECT_EQ(song_room_left(), 0);
  }
  // Puts back the text profile and clears again, so the tests that follow do not run in the last
  // build tried.
  build_profile = &text_profile;
  state_clear_all();
}

// Only two values stop playback: 0 and SONG_END_MARK. Their neighbours, 1, REST_PITCH and
// HIGHEST_PITCH all play.
TEST(SongDoor, OnlyAnEmptyEntryAndTheEndMarkDoNotPlay) {
  struct Case {
    uint16_t pitch;
    bool plays;
  };
  for (const Case c : {Case{0, false}, Case{SONG_END_MARK, false}, Case{REST_PITCH, true}, Case{1, true},
                       Case{440, true}, Case{SONG_END_MARK - 1, true}, Case{SONG_END_MARK + 1, true},
                       Case{HIGHEST_PITCH, true}}) {
    EXPECT_EQ(entry_plays(c.pitch), c.plays) << c.pitch;
  }
}

// notes_played keeps the entries before the first one that does not play. The 330 after the end
// mark is dropped even though it would play alone. A leading empty entry gives an empty result.
TEST(SongDoor, TheNotesPlayedEndBeforeTheFirstThatDoesNot) {
  const Notes entries{{440, 10}, {REST_PITCH, 20}, {SONG_END_MARK, 5}, {330, 7}};
  EXPECT_EQ(notes_played(entries), (Notes{{440, 10}, {REST_PITCH, 20}}));
  EXPECT_EQ(notes_played(Notes{{0, 3}, {440, 1}}), Notes{});
  EXPECT_EQ(notes_played(Notes{{262, 3}}), (Notes{{262, 3}}));
}

// song_set_notes stores all four entries, end mark included, so the count is 4. song_notes stops
// both at that mark and at song_count: lowering the count to 1 cuts the song further.
TEST(SongDoor, SongNotesAreWhatPlaysUpToTheCount) {
  state_clear_all();
  song_set_notes(Notes{{262, 60}, {REST_PITCH, 96}, {SONG_END_MARK, 1}, {294, 30}});
  EXPECT_EQ(song_count, 4);
  EXPECT_EQ(song_notes(), (Notes{{262, 60}, {REST_PITCH, 96}}));
  song_count = 1;
  EXPECT_EQ(song_notes(), (Notes{{262, 60}}));
}

// 5000 notes in the compact build are cut to capacity - 1. The entry at the new count keeps the 0
// that the clear left there, which stops playback.
TEST(SongDoor, SetNotesKeepsToTheRoom) {
  build_profile = &compact_profile;
  state_clear_all();
  song_set_notes(Notes(5000, Note{440, 1}));
  EXPECT_EQ(song_count, compact_profile.song_capacity - 1);
  EXPECT_EQ(song_pitch[song_count], 0);  // the last index stays free for the next entry
  build_profile = &text_profile;
  state_clear_all();
}

// song_pitch_of keeps every kept pitch playable. Anything below 1 (0, -3, 0.4) becomes 1, so it
// never reads as an empty entry. Fractions are truncated (440.9 gives 440). The end mark moves up
// by one. Anything from 65534 up is clamped to HIGHEST_PITCH.
TEST(SongDoor, PitchesReadFromOtherFormatsPlayAndSave) {
  struct Case {
    double hz;
    uint16_t kept;
  };
  for (const Case c : {Case{0.0, 1}, Case{-3.0, 1}, Case{0.4, 1}, Case{440.0, 440}, Case{440.9, 440},
                       Case{SONG_END_MARK, SONG_END_MARK + 1}, Case{65534.0, HIGHEST_PITCH},
                       Case{65535.0, HIGHEST_PITCH}, Case{1e9, HIGHEST_PITCH}}) {
    EXPECT_EQ(song_pitch_of(c.hz), c.kept) << c.hz;
  }
}

// Encoding must give exactly the THREE_NOTES bytes, and decoding them gives the notes back.
// Decoding's second argument caps the count, so 2 keeps the first two.
TEST(SongFileNotes, DecodedNotesAreTheEntriesTheArraysGet) {
  const std::vector<uint8_t> bytes = encode_notes(Notes{{262, 60}, {REST_PITCH, 96}, {294, 30}});
  EXPECT_EQ(bytes, THREE_NOTES);
  EXPECT_EQ(decode_notes(bytes, 100), (Notes{{262, 60}, {REST_PITCH, 96}, {294, 30}}));
  EXPECT_EQ(decode_notes(bytes, 2), (Notes{{262, 60}, {REST_PITCH, 96}}));
  // The end word ends the song; a duration cut off is the longest.
  EXPECT_EQ(decode_notes(std::vector<uint8_t>{0x06, 0x01, 0x3C, 0x00, 0xFF, 0xFF, 0x01, 0x00}, 10), (Notes{{262, 60}}));
  // A pitch whose duration bytes are cut off still makes an entry, with MISSING_DURATION as its
  // length.
  EXPECT_EQ(decode_notes(std::vector<uint8_t>{0x06, 0x01}, 10), (Notes{{262, MISSING_DURATION}}));
}

class CommandOnValues : public SongDirTest {};

// The command reads songs as values: the song in memory, which belongs to
// the editor, is never touched, nor the build the editors run.
TEST_F(CommandOnValues, InfoAndExportLeaveTheSongInMemoryAlone) {
  write_bytes("tune.sng", THREE_NOTES);
  build_profile = &graphics_profile;
  state_clear_all();
  song_set_notes(Notes{{523, 11}, {659, 12}});
  // A whole copy of the song state is kept, so one equality check afterwards covers every field
  // either command could have touched.
  const SongState before = song_state;
  // Each word is a mutable string, because argv needs char* into it. The strings must outlive the
  // cli_run call that uses those pointers.
  for (std::vector<std::string> words : {std::vector<std::string>{"staverly", "info", "tune.sng"},
                                         std::vector<std::string>{"staverly", "export", "tune.sng", "tune.txt"}}) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // The commands' output is captured only to keep it out of the test log; its text is not
    // checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(cli_run(static_cast<int>(argv.size()), argv.data(), cli_profile, nullptr), 0) << words[1];
    testing::internal::GetCapturedStdout();
  }
  EXPECT_TRUE(song_state == before);
  EXPECT_EQ(build_profile, &graphics_profile);
  Notes exported;
  // The file on disk still decodes to its three notes, unchanged by the export.
  EXPECT_EQ(read_song_notes("tune.sng", 10, exported), 0);
  EXPECT_EQ(exported, (Notes{{262, 60}, {REST_PITCH, 96}, {294, 30}}));
  EXPECT_FALSE(read_bytes("tune.txt").empty());
  build_profile = &text_profile;
  state_clear_all();
}

}  // namespace
