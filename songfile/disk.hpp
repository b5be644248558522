// SPDX-License-Identifier: MIT
#pragma once
// The disk side of song files: reading a song and listing the catalogue.
// Writing goes through the safe writer (files/safe_write.hpp). Each returns
// 0 on success or the system's error number (errno) of what failed.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/safe_write.hpp"
#include "state/notes.hpp"

// Which file a name stands for: the same device and inode is the same file,
// under any name and through any link.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  // Whether path (through its links) is this file.
  bool is(const std::string& path) const;
};

// The first max_bytes bytes of the file at path (all of it when shorter),
// and which file that was. When no file has that exact name, a file of the
// same directory whose name differs only in letter case is read instead.
// Only a regular file is read: anything else gives NOT_REGULAR_FILE. Only
// what the file holds takes memory.
int read_file_any_case(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes,
                       FileId* read_from = nullptr);

// The name a save of path writes to, the file a load of path reads: path
// itself when something has that name, else the regular file of its
// directory whose name differs only in letter case, else path (a new file).
std::string path_in_any_case(const std::string& path);

// How many entries a save over the song file at path must write to lose
// nothing of it (song_file_slots); -1 when no regular file is there.
int64_t song_file_slots_at(const std::string& path);

// The notes of the song file at path (read as read_file_any_case reads it),
// max_notes at most.
int read_song_notes(const std::string& path, size_t max_notes, Notes& notes);

// The catalogue names (code page 437) of the song files in directory dir,
// in catalogue order. Directories are never songs, whatever their name.
int list_song_names(const std::string& dir, std::vector<std::string>& names);

// Whether a and b name one file that exists (through links too).
bool same_file(const std::string& a, const std::string& b);
