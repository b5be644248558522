// SPDX-License-Identifier: MIT
// W in the editor: the song in memory exported by the name's extension, read
// back by the same readers as the export command's own tests; a failure is
// said on the prompt rows and waits for a key, and the screen comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "interchange/abc.hpp"
#include "interchange/audio_file.hpp"
#include "interchange/interchange.hpp"
#include "interchange/midi.hpp"
#include "interchange/play_string.hpp"
#include "state/song.hpp"
#include "tests/scenario/editor_support.hpp"
#include "tests/support/song_dir.hpp"
#include "tests/support/sound_file.hpp"

namespace {

using namespace editor_test;

// A rest, a dotted note, a sharp, notes of three values; then the time
// signature changed to 3/8 at tempo 2 (88 ticks a beat), so that the MIDI
// file's signature and tempo are not the defaults.
constexpr const char* TUNE = "<F3> <F10> + <F5> <F2> + <Up> <F4> + <Up> <F7> + t 3 <Enter> 8 <Enter> 2 <Enter> <F5> +";

bool holds(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

class EditorExport : public SongDirTest {};

TEST_F(EditorExport, WWritesEachFormatByTheNamesExtension) {
  Editor e;
  e.keys(TUNE);
  const Notes song = song_notes();
  ASSERT_EQ(song.size(), 5u);
  ASSERT_EQ(song[0].freq_hz, REST_PITCH);
  const Screen25 before = screen_of(e.s);

  for (const char* name :
       {"tune.wav", "TUNE.FLAC", "tune.ogg", "tune.mid", "tune.midi", "tune.txt", "tune.mml", "tune.abc", "tune.musicxml", "tune.xml"}) {
    SCOPED_TRACE(name);
    e.keys("w");
    EXPECT_EQ(e.s.text_at(19, 5, 11), "Export to: ");
    e.s.type_line(name);
    expect_screen(e.s, before);  // the question gone, the mark back
    e.expect_mark(mark_row, mark_col);
    const std::vector<uint8_t> bytes = read_bytes(name);
    ASSERT_FALSE(bytes.empty());
    switch (song_format(name)) {
      case SongFormat::WAV:
      case SongFormat::FLAC: {
        const SoundFile sound = read_sound(name);
        EXPECT_EQ(sound.info.samplerate, 48000);
        EXPECT_EQ(sound.info.channels, 1);
        EXPECT_TRUE(sound.samples == rendered(song)) << "not the sound the speaker plays";
        break;
      }
      case SongFormat::OGG:
        EXPECT_EQ(static_cast<uint64_t>(read_sound(name).info.frames), audio_frames(song));
        break;
      case SongFormat::MIDI: {
        const ReadNotes back = midi_read(bytes, MidiReadOptions{});
        EXPECT_EQ(back.error, "");
        EXPECT_EQ(back.notes, song);
        EXPECT_TRUE(holds(bytes, {0xFF, 0x58, 0x04, 3, 3})) << "no 3/8 time signature";
        // A quarter is 176 ticks of 10 ms: 1 760 000 microseconds.
        EXPECT_TRUE(holds(bytes, {0xFF, 0x51, 0x03, 0x1A, 0xDB, 0x00})) << "no tempo of the set-up questions";
        break;
      }
      case SongFormat::PLAY: {
        const ReadNotes back = play_string_read(std::string(bytes.begin(), bytes.end()), PlayReadOptions{});
        EXPECT_EQ(back.error, "");
        ASSERT_EQ(back.notes.size(), song.size());
        for (size_t i = 0; i < song.size(); ++i) {
          EXPECT_EQ(back.notes[i].freq_hz, song[i].freq_hz) << "note " << i;
          EXPECT_LE(std::abs(back.notes[i].ticks - song[i].ticks), 1) << "note " << i;
        }
        break;
      }
      case SongFormat::ABC: {
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("\nM:3/8\n"), std::string::npos) << "not the meter of the set-up questions:\n" << text;
        EXPECT_NE(text.find("\nT:tune\n"), std::string::npos) << "not titled by the file's name";
        const ReadNotes back = abc_read(text, AbcReadOptions{});
        EXPECT_EQ(back.error, "");
        ASSERT_EQ(back.notes.size(), song.size()) << text;
        int64_t end = 0, back_end = 0;
        for (size_t i = 0; i < song.size(); ++i) {
          EXPECT_EQ(back.notes[i].freq_hz == REST_PITCH, song[i].freq_hz == REST_PITCH) << "note " << i;
          EXPECT_LE(std::abs(back.notes[i].freq_hz - song[i].freq_hz), 1) << "note " << i;  // the nearest key
          end += song[i].ticks;
          back_end += back.notes[i].ticks;
          EXPECT_LE(std::abs(back_end - end), 1) << "note " << i;
        }
        break;
      }
      case SongFormat::MUSICXML: {
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("<beats>3</beats><beat-type>8</beat-type>"), std::string::npos) << text;
        EXPECT_NE(text.find("<work-title>tune</work-title>"), std::string::npos);
        break;
      }
      case SongFormat::UNKNOWN:
        ADD_FAILURE() << "no format";
        break;
    }
  }
  EXPECT_EQ(e.s.tones().size(), song.size()) << "exporting sounded something";
  EXPECT_EQ(song_notes(), song);
}

TEST_F(EditorExport, AFailureSaysWhyOnThePromptRowsAndWaitsForAKey) {
  std::filesystem::create_directory("taken.wav");
  struct Case {
    std::string name;
    std::vector<std::string> rows;  // the message rows, 20 on
  };
  const Case cases[] = {
      {"tune.mp3",
       {"Cannot export tune.mp3: not a format songs are exported to; the name must",
        "end in one of WAV (.wav), FLAC (.flac), Ogg (.ogg), MIDI (.mid), PLAY",
        "(.txt, .mml), ABC (.abc) or MusicXML (.musicxml, .xml) (press a key)"}},
      {"missing/tune.wav", {"Cannot export missing/tune.wav: No such file or directory (press a key)"}},
      {"taken.wav", {"Cannot export taken.wav: Is a directory (press a key)"}},
      {"-", {"Cannot export -: standard output is the screen; name a file (press a key)"}},
      // A name too long to break: cut at the row's end, the last row cut
      // short to keep what to do.
      {std::string(120, 'x') + ".mp3",
       {"Cannot export " + std::string(60, 'x'), std::string(60, 'x') + ".mp3: not a",
        "format songs are exported to; the name must end in one of WA (press a key)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.keys("<F5> + <Up> +");
    const Screen25 before = screen_of(e.s);
    const int16_t count = song_count;
    e.keys("W");
    EXPECT_EQ(e.s.text_at(19, 5, 11), "Export to: ");
    e.s.type_line(c.name);
    for (size_t i = 0; i < 3; ++i) {
      const std::string row = e.s.row_text(static_cast<int>(20 + i));
      EXPECT_EQ(row.size() > 5 ? row.substr(5) : "", i < c.rows.size() ? c.rows[i] : "") << "row " << 20 + i;
    }
    EXPECT_FALSE(e.s.finished());
    e.keys("+");  // the key that closes the message does nothing else
    expect_screen(e.s, before);
    EXPECT_EQ(song_count, count);
  }
  EXPECT_EQ(entries(), (std::set<std::string>{"taken.wav"}));
}

TEST_F(EditorExport, WhatTheFormatCannotHoldIsSaidAndTheFileIsWritten) {
  // Four octaves up, the highest row sounds above the highest MIDI key.
  Editor e;
  e.keys("o u <Enter> o u <Enter> o u <Enter> o u <Enter> <F5> <PgUp> <Up> <Up> <Up> + <PgDn> +");
  e.keys("w");
  e.s.type_line("high.mid");
  EXPECT_EQ(e.s.row_text(20).substr(5), "Exported high.mid: 1 note above the highest MIDI key written as rests");
  EXPECT_EQ(e.s.row_text(21).substr(5), "(press a key)");
  e.keys("x");
  EXPECT_EQ(e.s.row_text(20), "");
  EXPECT_EQ(e.s.row_text(21), "");
  EXPECT_FALSE(read_bytes("high.mid").empty());
}

TEST_F(EditorExport, EnterAloneExportsNothing) {
  Editor e;
  e.keys("<F5> +");
  const Screen25 before = screen_of(e.s);
  e.keys("w <Enter>");
  expect_screen(e.s, before);
  EXPECT_EQ(entries(), std::set<std::string>{});
}

// A file already there is replaced only when the user says so, with one
// key; any other key keeps it. A new name asks nothing.
TEST_F(EditorExport, AFileAlreadyThereIsReplacedOnlyAfterYes) {
  struct Case {
    const char* name;
    const char* answer;
    bool replaced;
  };
  const Case cases[] = {
      {"tune.txt", "y", true},     {"tune.mid", "Y", true},        {"tune.txt", "n", false},
      {"tune.mid", "<Enter>", false}, {"tune.wav", "<Esc>", false}, {"tune.txt", "+", false},
  };
  const std::vector<uint8_t> kept = {'k', 'e', 'e', 'p'};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " answered " + c.answer);
    write_bytes(c.name, kept);
    std::filesystem::create_symlink(c.name, "link-to-it.mid");
    Editor e;
    e.keys("<F5> + <Up> +");
    const Screen25 before = screen_of(e.s);
    e.keys("w");
    e.s.type_line(c.name);
    EXPECT_EQ(e.s.row_text(20).substr(5), std::string(c.name) + " exists; replace it? (Y/N)");
    EXPECT_EQ(e.s.tones().size(), 2u);
    e.keys(c.answer);
    expect_screen(e.s, before);  // the key did nothing else
    EXPECT_EQ(song_count, 2);
    EXPECT_EQ(read_bytes(c.name) != kept, c.replaced);
    // Through a link the file it names is asked about the same.
    e.keys("w");
    e.s.type_line("link-to-it.mid");
    EXPECT_EQ(e.s.row_text(20).substr(5), "link-to-it.mid exists; replace it? (Y/N)");
    e.keys("n");
    expect_screen(e.s, before);
    std::filesystem::remove(c.name);
    std::filesystem::remove("link-to-it.mid");
  }
  // A name nothing has yet is written without a question.
  Editor e;
  e.keys("<F5> + w");
  e.s.type_line("new.mid");
  EXPECT_EQ(e.s.row_text(20), "");
  EXPECT_FALSE(read_bytes("new.mid").empty());
}

// The name is the whole line typed, blanks inside it too; blanks before and
// after it are no part of it.
TEST_F(EditorExport, TheNameIsTheWholeLineTyped) {
  struct Case {
    const char* typed;
    const char* file;
  };
  const Case cases[] = {
      {" tune.mid", "tune.mid"},
      {"my tune.txt", "my tune.txt"},
      {"  two  blanks.mid \t ", "two  blanks.mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Editor e;
    e.keys("<F5> + w");
    e.s.type_line(c.typed);
    EXPECT_EQ(e.s.row_text(20), "");
    EXPECT_EQ(entries(), std::set<std::string>{c.file});
    std::filesystem::remove(c.file);
  }
}

// A message that just passes the row is broken at its last blank, never
// inside a word.
TEST_F(EditorExport, AMessageOneWordTooLongForARowBreaksAtABlank) {
  // "Cannot export NAME: Is a directory (press a key)" of 75 to 79 characters.
  for (size_t length = 75; length <= 79; ++length) {
    const std::string name = std::string(length - 44 - 4, 'd') + ".wav";
    SCOPED_TRACE(name);
    std::filesystem::create_directory(name);
    Editor e;
    e.keys("w");
    e.s.type_line(name);
    EXPECT_EQ(e.s.row_text(20).substr(5), "Cannot export " + name + ": Is a directory (press a");
    EXPECT_EQ(e.s.row_text(21).substr(5), "key)");
    EXPECT_EQ(e.s.row_text(22), "");
    e.keys("x");
    std::filesystem::remove(name);
  }
}

}  // namespace
