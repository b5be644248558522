// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/ending.hpp"
#include "interchange/audio_file.hpp"
#include "interchange/interchange.hpp"
#include "interchange/play_string.hpp"
#include "sound/synth.hpp"
#include "state/state.hpp"
#include "tests/support/song_dir.hpp"
#include "tests/support/sound_file.hpp"

namespace {

using Names = std::set<std::string>;

// Rests, a pitch that joins the one before it, a note too short to be heard
// on its own, the top of hearing and the end on a sounding note.
const Notes TUNE = {{REST_PITCH, 3}, {440, 20}, {440, 5}, {0x1A1B, 1}, {REST_PITCH, 2}, {20000, 4}, {196, 0}, {1048, 12}};

TEST(AudioRender, IsTheSpeakersSoundWhateverPiecesTheTonesComeIn) {
  const std::vector<int16_t> whole = rendered(TUNE);
  ASSERT_EQ(whole.size(), audio_frames(TUNE));
  EXPECT_EQ(whole.size(), (3 + 20 + 5 + 1 + 2 + 4 + 12) * 480u + 104);
  // The synthesiser's lead: nothing sounds before the first frame it holds back.
  for (size_t i = 0; i < 3 * 480 + SYNTH_DELAY_FRAMES; ++i) ASSERT_EQ(whole[i], 0) << i;
  EXPECT_NE(whole[3 * 480 + SYNTH_DELAY_FRAMES + 5], 0);
  // The tail holds the fade: the last sounding frames, then silence.
  EXPECT_NE(whole[whole.size() - 104 + SYNTH_DELAY_FRAMES + 10], 0);
  EXPECT_EQ(whole.back(), 0);

  // The same tones handed over two ticks at a time, as `play` feeds the
  // speaker, and the device's silence after them: not one sample differs.
  SquareSynth synth;
  std::vector<int16_t> pieces;
  for (const Note& note : TUNE) {
    for (int left = note.ticks; left > 0; left -= 2) synth.render(note.freq_hz, static_cast<uint16_t>(std::min(left, 2)), pieces);
  }
  pieces.resize(pieces.size() + 104);
  synth.render_frames(0, 104, pieces.data() + pieces.size() - 104);
  EXPECT_EQ(pieces, whole);
}

class Export : public SongDirTest {};

TEST_F(Export, WavAndFlacHoldTheRenderedSamplesOggTheSameLength) {
  const std::vector<int16_t> samples = rendered(TUNE);
  for (const char* name : {"tune.wav", "TUNE.FLAC"}) {
    ASSERT_EQ(export_song(name, TUNE).error, "");
    const SoundFile file = read_sound(name);
    EXPECT_EQ(file.info.samplerate, 48000) << name;
    EXPECT_EQ(file.info.channels, 1) << name;
    EXPECT_EQ(file.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << name;
    EXPECT_EQ(file.samples, samples) << name;
  }
  ASSERT_EQ(export_song("tune.ogg", TUNE).error, "");
  const SoundFile ogg = read_sound("tune.ogg");
  EXPECT_EQ(ogg.info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  EXPECT_EQ(ogg.info.samplerate, 48000);
  EXPECT_EQ(static_cast<size_t>(ogg.info.frames), samples.size());
  EXPECT_EQ(entries(), (Names{"tune.wav", "TUNE.FLAC", "tune.ogg"}));
}

TEST_F(Export, TheFormatComesFromTheNameAndAFailureLeavesNothingBehind) {
  const Notes song = {{440, 10}};
  ASSERT_EQ(export_song("song.MID", song).error, "");
  ASSERT_EQ(export_song("song.mml", song).error, "");
  EXPECT_EQ(read_bytes("song.MID"), midi_write(song, {}).bytes);
  const std::vector<uint8_t> play = read_bytes("song.mml");
  EXPECT_EQ(std::string(play.begin(), play.end()), play_string_write(song).text);

  EXPECT_NE(export_song("song.mp3", song).error.find("not a format songs are exported to"), std::string::npos);
  EXPECT_EQ(export_song("missing/song.wav", song).error, "No such file or directory");
  std::filesystem::create_directory("taken.wav");
  EXPECT_EQ(export_song("taken.wav", song).error, "Is a directory");
  EXPECT_EQ(entries(), (Names{"song.MID", "song.mml", "taken.wav"}));  // no temporary file left
}

TEST_F(Export, ASongTooLongForAWavFileIsRefusedAtOnceAndWhatFormatsCannotHoldIsSaid) {
  const Notes endless(4095, Note{440, 65535});  // 745 hours
  const ExportResult too_long = export_song("long.wav", endless);
  EXPECT_EQ(too_long.error, "the song lasts 44727:38.25, too long for a WAV file (FLAC or Ogg hold it)");
  EXPECT_EQ(entries(), Names{});

  const Notes high = {{15000, 10}, {16000, 10}, {440, 10}};
  EXPECT_EQ(export_song("high.mid", high).warning, "2 notes above the highest MIDI key written as rests");
  EXPECT_EQ(export_song("high.txt", high).warning, "2 notes outside octaves 0-6 written as pauses");
  EXPECT_EQ(export_song("fine.mid", {{440, 10}}).warning, "");
  // PLAY strings and scores hold no note of no length, nor a key beyond the
  // highest; MIDI files keep such notes.
  const Notes scored = {{440, 60}, {440, 0}, {523, 0}, {14000, 60}};
  EXPECT_EQ(export_song("scored.txt", scored).warning,
            "1 note outside octaves 0-6 written as pauses; 2 notes of no length left out");
  EXPECT_EQ(export_song("scored.mid", {{440, 60}, {440, 0}, {523, 0}}).warning, "");
  for (const char* name : {"score.abc", "score.musicxml"}) {
    EXPECT_EQ(export_song(name, scored).warning,
              "2 notes of no length left out; 1 note beyond the keys of a staff written as rests")
        << name;
  }
}

TEST(SongFormat, ByExtensionInAnyLetterCase) {
  const std::pair<const char*, SongFormat> cases[] = {
      {"a.wav", SongFormat::WAV},   {"a.WAV", SongFormat::WAV},     {"a.flac", SongFormat::FLAC},
      {"a.ogg", SongFormat::OGG},   {"a.mid", SongFormat::MIDI},    {"a.Midi", SongFormat::MIDI},
      {"a.txt", SongFormat::PLAY},  {"a.mml", SongFormat::PLAY},    {"-", SongFormat::PLAY},
      {"a.abc", SongFormat::ABC},   {"a.ABC", SongFormat::ABC},     {"a.musicxml", SongFormat::MUSICXML},
      {"a.xml", SongFormat::MUSICXML},
      {"a.sng", SongFormat::UNKNOWN}, {"wav", SongFormat::UNKNOWN}, {"dir.wav/a", SongFormat::UNKNOWN},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(song_format(name), format) << name;
}

using namespace std::string_view_literals;

std::vector<uint8_t> bytes_of(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// What a file holds decides before its name: a MIDI file named .txt is read
// as MIDI, a PLAY string named .mid as a PLAY string; sound files are known
// for what they are; a song file shows nothing, and its name decides.
TEST(InputFormat, WhatTheBytesShowComesBeforeTheName) {
  const std::vector<uint8_t> midi = midi_write({{440, 10}}, {}).bytes;
  const std::vector<uint8_t> song = {0xB8, 0x01, 0x3C, 0x00, 0x30, 0x75, 0x1E, 0x00};  // 440 Hz, a rest
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    SongFormat format;
  };
  const Case cases[] = {
      {"theme.mid", midi, SongFormat::MIDI},
      {"theme.txt", midi, SongFormat::MIDI},
      {"-", midi, SongFormat::MIDI},  // standard input
      {"theme.sng", midi, SongFormat::MIDI},
      {"tune.txt", bytes_of("T120 O3 C D E\n"), SongFormat::PLAY},
      {"tune.mid", bytes_of("T120 O3 C D E\n"), SongFormat::PLAY},
      {"tune.sng", bytes_of("10 PLAY \"C\" ' caf\xC3\xA9\r\n"), SongFormat::PLAY},
      {"tune", bytes_of("O3 A"), SongFormat::PLAY},
      {"tune.sng", song, SongFormat::UNKNOWN},
      {"tune", song, SongFormat::UNKNOWN},
      {"tune.sng", {}, SongFormat::UNKNOWN},
      {"broken.mid", song, SongFormat::MIDI},  // its reader says what is wrong
      {"broken.txt", song, SongFormat::PLAY},
      {"-", song, SongFormat::PLAY},
      {"sound.sng", bytes_of("RIFF\x24\0\0\0WAVEfmt "sv), SongFormat::WAV},
      {"sound.mid", bytes_of("fLaC\0\0\0\x22"sv), SongFormat::FLAC},
      {"sound.txt", bytes_of("OggS\0\x02"sv), SongFormat::OGG},
      {"text.sng", bytes_of("O3 A\x01"), SongFormat::UNKNOWN},       // a control character: no text
      {"text.sng", bytes_of("O3 \xFF A"), SongFormat::UNKNOWN},      // no UTF-8 either
      {"song.wav", song, SongFormat::UNKNOWN},  // only what is read is taken from a name
      {"tune.txt", bytes_of("X:1\nT:Reel\nK:D\nDEF|\n"), SongFormat::ABC},
      {"tune.sng", bytes_of("%abc-2.1\nK:C\nCDE\n"), SongFormat::ABC},
      {"-", bytes_of("% tunes\n\nX:2\nK:G\nGAB\n"), SongFormat::ABC},
      {"tune.abc", bytes_of("K:C\nCDE\n"), SongFormat::PLAY},  // text with no mark of ABC: a PLAY string
      {"tune.abc", song, SongFormat::ABC},                      // no text: the name
      {"score.txt", bytes_of("<?xml version=\"1.0\"?>\n<score-partwise version=\"4.0\">"), SongFormat::MUSICXML},
      {"page.xml", bytes_of("<?xml version=\"1.0\"?>\n<html>"), SongFormat::PLAY},
  };
  for (const Case& c : cases) EXPECT_EQ(input_format(c.name, c.bytes), c.format) << c.name << " " << c.bytes.size();
  EXPECT_TRUE(format_is_read(SongFormat::MIDI));
  EXPECT_TRUE(format_is_read(SongFormat::PLAY));
  EXPECT_TRUE(format_is_read(SongFormat::ABC));
  EXPECT_FALSE(format_is_read(SongFormat::MUSICXML));
  EXPECT_FALSE(format_is_read(SongFormat::WAV));
  EXPECT_FALSE(format_is_read(SongFormat::UNKNOWN));

  EXPECT_EQ(read_notes(SongFormat::MIDI, midi, {}).notes, (Notes{{440, 10}}));
  ReadOptions down;
  down.transpose = -12;
  EXPECT_EQ(read_notes(SongFormat::PLAY, bytes_of("ML O2 A"), down).notes, (Notes{{220, 50}}));
  ReadOptions second;
  second.tune = "2";
  const ReadNotes abc = read_notes(SongFormat::ABC, bytes_of("X:1\nL:1/4\nQ:1/4=120\nK:C\nA\n\nX:2\nL:1/4\nQ:1/4=120\nK:C\nB\n"), second);
  EXPECT_EQ(abc.error, "");
  EXPECT_EQ(abc.notes, (Notes{{494, 50}}));
  EXPECT_EQ(read_notes(SongFormat::OGG, bytes_of("OggS"), {}).error, "an Ogg file holds no notes to read");
}

// A full disk is told in the system's words whatever the format: libsndfile
// would say "Unspecified internal error." of Ogg, and "System error : ..." of
// the others.
TEST(AudioWrite, AFullDiskIsNoSpaceLeftOnDeviceInEveryFormat) {
  const Notes song(200, Note{440, 100});
  for (const AudioFormat format : {AudioFormat::WAV, AudioFormat::FLAC, AudioFormat::OGG}) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(audio_write(fd, format, song), "No space left on device") << static_cast<int>(format);
    ::close(fd);
  }
}

TEST_F(Export, AnExistingFileIsKeptWhenAsked) {
  const Notes song = {{440, 10}};
  ASSERT_EQ(export_song("song.mid", song).error, "");
  write_bytes("kept.wav", {1, 2, 3});
  for (const char* name : {"kept.wav", "song.mid"}) {
    EXPECT_EQ(export_song(name, {{880, 20}}, {}, {}, ExistingFile::KEEP).error, "already exists") << name;
  }
  EXPECT_EQ(read_bytes("kept.wav"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(read_bytes("song.mid"), midi_write(song, {}).bytes);
  EXPECT_EQ(export_song("new.ogg", song, {}, {}, ExistingFile::KEEP).error, "");
  EXPECT_EQ(entries(), (Names{"song.mid", "kept.wav", "new.ogg"}));
}

// Ctrl-C in the middle of writing hours of sound: the writing stops at once
// and nothing is left of it.
TEST_F(Export, AnEndingAskedStopsWritingSoundAndLeavesNoFile) {
  const Notes hours(30, Note{440, 65535});  // 5 hours 27 minutes
  for (const char* name : {"long.wav", "long.flac", "long.ogg"}) {
    ending_ask(SIGINT);
    const ExportResult result = export_song(name, hours);
    ending_forget();
    EXPECT_EQ(result.error, "stopped by a signal") << name;
  }
  EXPECT_EQ(entries(), Names{});
}

}  // namespace
