#pragma once
// The disk side of song files. Each returns 0 on success or the system's
// error number (errno) of what failed.
#include <cstddef>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// What a read returns for a name that is neither a regular file nor a
// directory (a pipe, a device, a socket): such a file may never answer or
// never end, and no system error number says so.
inline constexpr int NOT_REGULAR_FILE = -1;

// Writes bytes to path so that the file is either the old one, untouched, or
// the complete new one: a temporary file beside it is written, flushed to the
// disk and renamed over it. On failure no temporary file is left behind.
int write_file_replacing(const std::string& path, std::span<const uint8_t> bytes);

// Writes all of bytes to the open file fd, going on after interruptions.
int write_bytes(int fd, std::span<const uint8_t> bytes);

// Whether a file written in place of another may replace one already there.
enum class ExistingFile { REPLACE, KEEP };
// The same, for a file written by write_to (which gets the open temporary
// file and returns 0 or an error number; its file position is the start).
// With ExistingFile::KEEP a file already at path is left as it is and the
// result is EEXIST, however closely another program races to make it.
int write_file_through(const std::string& path, ExistingFile existing, const std::function<int(int fd)>& write_to);

// Removes the temporary file of a write under way, if there is one, so that
// a program ended in the middle of a write leaves nothing behind. Safe in a
// signal handler.
void remove_unfinished_file();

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
// Only a regular file is read; only what it holds takes memory.
int read_file_any_case(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes,
                       FileId* read_from = nullptr);

// The catalogue names (code page 437) of the song files in directory dir,
// in catalogue order. Directories are never songs, whatever their name.
int list_song_names(const std::string& dir, std::vector<std::string>& names);
