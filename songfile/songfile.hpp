// SPDX-License-Identifier: MIT
#pragma once
// Song files: the .sng format, save, load and the song catalogue.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Asks for a name and writes the song in memory to NAME.sng. A save that
// fails says why at the prompt area, waits for a key and returns false; the
// song in memory and any song already on disk are kept.
bool song_save();
// The file a save of the song named path writes: a file whose name differs
// from it only in letter case is the song a load of that name reads, and is
// the one replaced.
std::string song_save_path(const std::string& path);
// Before a save of `entries` entries to path (as song_save_path gives it):
// true when it may go ahead. Where the save would lose a song or a part of
// one, one question asked at (row, col) lets it go ahead on Y alone:
// - a typed name that was cut to fit (name_cut) would replace a file other
//   than the song's own: the question names the file;
// - the file there holds more entries than the save writes (an empty song
//   over a song, a song read from it that ended early or was cut to fit):
//   the question counts both, as the file holds them now.
bool song_save_confirmed(const std::string& path, int32_t entries, bool name_cut, int16_t row, int16_t col);
// What a save wrote: "Saved tune.sng: 45 entries", in at most room
// columns. A name too long for them is given by its last part, and cut from
// the left beyond that, so that the count stays whole.
std::string song_saved_text(const std::string& name, int32_t entries, size_t room);
// The menus' last save, said once on the screen drawn after it: its text,
// then empty until the next save.
std::string song_take_saved_notice();
// "Kept N of M entries": what a song cut to fit when it was opened or loaded
// says, N the entries kept, M those its file holds.
std::string song_kept_in_part_text();
// After a save to path: the song holds no unsaved change and belongs to that
// file, which holds it whole, and the songs Esc discarded are kept for
// recovery no more.
void song_saved_to(const std::string& path);
// Asks for a name and loads NAME.sng in place of the song in memory, asking
// again while no such song can be read; an empty name sets load_stop. A
// file named by the whole line typed is found first, so that a song saved
// under a long name or one with blanks loads; else the name that counts at
// the menus, the first word cut to 8 characters. The
// song then belongs to that file; one longer than this build holds is kept
// in part, which the row under the prompt says until the next load.
void song_load();
// Lists the songs of the current directory, five to a row, from the top.
void song_catalogue();
// The same list for the songs of directory dir.
void song_catalogue_of(const std::string& dir);

// A song file named to be opened in the editor, read before anything is
// changed: the whole file, up to SONG_OPEN_BYTES_MAX bytes (more notes than
// any song holds), so that a song cut to what this build holds can say how
// long the file was.
inline constexpr size_t SONG_OPEN_BYTES_MAX = size_t{16} << 20;
// Whether the bytes are a song is for the caller to tell (interchange knows
// the other formats by their contents).
struct SongFileRead {
  enum class Outcome { READ, NOT_READABLE, NOT_A_SONG };
  Outcome outcome = Outcome::READ;
  std::vector<uint8_t> bytes;
  std::string reason;  // why it was not read, in the system's words (UTF-8)
};
SongFileRead song_file_read(const std::string& path);

// The song read from path in place of the song in memory; the song then
// belongs to that file (song_file_path). Returns how many entries the file
// holds, which is more than song_count when the song was cut to fit.
int32_t song_open(const std::string& path, std::span<const uint8_t> bytes);

// The notes of a song file's bytes in place of the song in memory: as many as
// this build holds (N - 1, so that song_count stays below N). Bytes beyond
// song_file_bytes_max() are not looked at. Returns the new song_count.
int16_t song_from_file(std::span<const uint8_t> bytes);
// The bytes of a song file that a load reads in this build.
size_t song_file_bytes_max();
// The song in memory as a save writes it: song_count notes.
std::vector<uint8_t> song_file_bytes();
// The song in memory as the editor's Ctrl+S writes it, and as every ending
// keeps it: each written entry, those ahead of the count too, as the stave
// shows them (song_written_end).
std::vector<uint8_t> song_written_bytes();
