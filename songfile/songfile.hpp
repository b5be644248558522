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
// Asks for a name and loads NAME.sng in place of the song in memory, asking
// again while no such song can be read; an empty name sets load_stop.
void song_load();
// Lists the songs of the current directory, five to a row, from the top.
void song_catalogue();
// The same list for the songs of directory dir.
void song_catalogue_of(const std::string& dir);

// The notes of a song file's bytes in place of the song in memory: as many as
// this build holds (N - 1, so that song_count stays below N). Bytes beyond
// song_file_bytes_max() are not looked at. Returns the new song_count.
int16_t song_from_file(std::span<const uint8_t> bytes);
// The bytes of a song file that a load reads in this build.
size_t song_file_bytes_max();
// The song in memory as a save writes it: song_count notes.
std::vector<uint8_t> song_file_bytes();
