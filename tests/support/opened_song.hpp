// SPDX-License-Identifier: MIT
#pragma once
// Songs opened on the stave for a scenario: the whole program started with a
// song to open, or the editor alone on one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/editor.hpp"
#include "shell/shell.hpp"
#include "songfile/songfile.hpp"
#include "tests/support/session.hpp"

inline std::shared_ptr<SongToOpen> song_to_open(const std::string& path) {
  SongFileRead read = song_file_read(path);
  EXPECT_EQ(read.outcome, SongFileRead::Outcome::READ) << read.reason;
  return std::make_shared<SongToOpen>(SongToOpen{path, std::move(read.bytes)});
}

// The whole program started with a song to open, as `staverly-text PATH` does.
inline std::unique_ptr<Session> open_at_start(const BuildProfile& profile, const std::string& path) {
  auto song = song_to_open(path);
  return std::make_unique<Session>(profile, [song] { program_run(song.get()); });
}

// The editor alone on a song opened from path (the graphics build needs no
// note font for it); the set-up questions wait for their answers.
inline std::unique_ptr<Session> open_in_editor(const BuildProfile& profile, const std::string& path) {
  auto song = song_to_open(path);
  return std::make_unique<Session>(profile, [song] {
    song_setup_opened(song->path, song->bytes);
    editor_run(EditorStart::SONG_DRAWN);
  });
}
