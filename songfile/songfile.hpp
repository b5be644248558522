#pragma once
// Song files: the .sng format, save, load and the song catalogue.
void song_save();
void song_load();
void song_catalogue();
