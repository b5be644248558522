#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
  // Scores hold no note of no length, nor a key beyond the highest.
  const Notes scored = {{440, 60}, {440, 0}, {523, 0}, {14000, 60}};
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

}  // namespace
