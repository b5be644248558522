#pragma once
// The disk side of song files: reading a song and listing the catalogue.
// Writing goes through the safe writer (files/safe_write.hpp). Each returns
// 0 on success or the system's error number (errno) of what failed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/safe_write.hpp"

// The first max_bytes bytes of the file at path (all of it when shorter).
// When no file has that exact name, a file of the same directory whose name
// differs only in letter case is read instead. Only a regular file is read:
// anything else gives NOT_REGULAR_FILE.
int read_file_any_case(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes);

// The catalogue names (code page 437) of the song files in directory dir,
// in catalogue order. Directories are never songs, whatever their name.
int list_song_names(const std::string& dir, std::vector<std::string>& names);

// Whether a and b name one file that exists (through links too).
bool same_file(const std::string& a, const std::string& b);
