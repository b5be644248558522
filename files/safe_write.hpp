// SPDX-License-Identifier: MIT
#pragma once
// The safe writer: every file the program makes (songs, exports, recovered
// songs) is written so that it is either the old file, untouched, or the
// complete new one. A temporary file beside it is written, flushed to the
// disk and renamed over it; a symbolic link stays and the file at its end is
// replaced; the new file keeps the old one's permissions and group. On
// failure no temporary file is left behind. Each returns 0 on success or the
// system's error number (errno) of what failed.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// What a read or a write returns for a name that is neither a regular file
// nor a directory (a pipe, a device, a socket): such a file may never answer
// or never end, and no system error number says so.
inline constexpr int NOT_REGULAR_FILE = -1;

// Writes bytes to path in place of any file of that name.
int write_file_replacing(const std::string& path, std::span<const uint8_t> bytes);

// Writes all of bytes to the open file fd, going on after interruptions.
int write_bytes(int fd, std::span<const uint8_t> bytes);

// Removes the temporary file of a write under way, if there is one, so that
// a program ended in the middle of a write leaves nothing behind. Safe in a
// signal handler.
void remove_unfinished_file();

// Whether a file written in place of another may replace one already there.
enum class ExistingFile { REPLACE, KEEP };
// The same, for a file written by write_to (which gets the open temporary
// file and returns 0 or an error number; its file position is the start).
// With ExistingFile::KEEP a file already at path is left as it is and the
// result is EEXIST, however closely another program races to make it.
int write_file_through(const std::string& path, ExistingFile existing, const std::function<int(int fd)>& write_to);
