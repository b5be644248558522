// SPDX-License-Identifier: MIT
#pragma once
// The safe writer: every file the program makes (songs, exports, recovered
// songs) is written so that it is either the old file, untouched, or the
// complete new one. A temporary file beside it is written, flushed to the
// disk and renamed over it; a symbolic link stays and the file at its end is
// replaced; the new file keeps the old one's permissions and group. On
// failure no temporary file is left behind.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

// What a read or a write returns for a name that is neither a regular file
// nor a directory (a pipe, a device, a socket): such a file may never answer
// or never end, and no system error number says so.
inline constexpr int NOT_REGULAR_FILE = -1;

// What a write came to: the file written, or why not.
struct WriteOutcome {
  // The system's error number (errno, or NOT_REGULAR_FILE) of the step of
  // the file that failed; 0 when the file was written, and when the writer
  // of its contents gave its own reason.
  int error = 0;
  std::string message;  // why the file was not written, in words; empty when it was
  bool written() const { return message.empty(); }
  // A step that failed with the system's error number (0: none failed).
  static WriteOutcome failed(int error);
  // A writer that could not write, in its own words ("": it could).
  static WriteOutcome because(std::string message) { return WriteOutcome{0, std::move(message)}; }
};

// The words for a system error number, as a write reports them: "" for 0,
// "not a regular file" for NOT_REGULAR_FILE, else the system's own.
std::string error_text(int error);

// Writes all of bytes to the open file fd, going on after interruptions.
WriteOutcome write_bytes(int fd, std::span<const uint8_t> bytes);

// Writes the contents of a file to the open temporary file fd (its file
// position is the start), and says how that went.
using ContentWriter = std::function<WriteOutcome(int fd)>;

// Removes the temporary file of a write under way, if there is one, so that
// a program ended in the middle of a write leaves nothing behind. Safe in a
// signal handler.
void remove_unfinished_file();

// Whether a file written in place of another may replace one already there.
enum class ExistingFile { REPLACE, KEEP };
// Writes the file at path with write_to. With ExistingFile::KEEP a file
// already at path is left as it is and the error is EEXIST, however closely
// another program races to make it.
WriteOutcome write_file_through(const std::string& path, ExistingFile existing, const ContentWriter& write_to);

// Writes bytes to path in place of any file of that name.
WriteOutcome write_file_replacing(const std::string& path, std::span<const uint8_t> bytes);

// Every missing folder of path made with the given mode (less the umask);
// 0 when path is then a folder, else the system's error number (ENOTDIR when
// it is something else).
int make_folders(const std::string& path, unsigned mode);
