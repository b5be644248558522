#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A song's whole way through staverly-text under each common terminal type:
typed into the editor with that terminal's keys, saved, listed and played
from the catalogue, loaded into the edit menu and saved there under a second
name. The files
are checked byte by byte and the screens read back from the emulator."""
import os
import tempfile
import unittest

from harness import Terminal, run_tests

TERMS = ["xterm-256color", "tmux-256color", "screen", "linux"]

# The song is set up in the treble clef, no octave shift, 4 beats a measure
# and a whole note, tempo 9: a quarter lasts 28 ticks, so playing is quick.

# Each note as its pitch then its length, 16-bit words low byte first:
# a quarter on the bottom line (330 Hz), a quarter a step up (349 Hz), an
# eighth rest (30000) and a half note with a sharp (415 Hz).
SONG = bytes([0x4A, 0x01, 0x1C, 0x00,
              0x5D, 0x01, 0x1C, 0x00,
              0x30, 0x75, 0x0E, 0x00,
              0x9F, 0x01, 0x38, 0x00])


class TerminalTypesTest(unittest.TestCase):
    def test_create_save_load_and_save_again(self):
        for term in TERMS:
            with self.subTest(term=term), tempfile.TemporaryDirectory() as work, \
                    Terminal("text", term=term, cwd=work, env={"SDL_AUDIODRIVER": "none"}) as t:
                t.open_editor("9")
                for keys in (["F5", "+"], ["Up", "+"], ["F7", "F10", "+"], ["F3", "Up", "F4", "+"]):
                    for key in keys:
                        t.press(key) if len(key) > 1 else t.type(key)
                    t.wait_idle()
                dump = t.dump()
                self.assertEqual(t.text_at(0, 70, 7), "count=3", dump)
                for (row, col), glyph in {(13, 6): "☻", (12, 8): "☻", (12, 10): "▲",
                                          (11, 12): "#", (11, 13): "☺"}.items():
                    self.assertEqual(t.text_at(row, col, 1), glyph, "at %d,%d:\n%s" % (row, col, dump))
                t.type("q")
                t.main_menu()

                t.save_as("Tune")
                t.main_menu()
                with open(os.path.join(work, "Tune.sng"), "rb") as f:
                    self.assertEqual(f.read(), SONG)

                # Listed, loaded and played; then an empty name goes back.
                t.song_list("2")
                self.assertEqual(t.row_text(0), "        Tune", t.dump())
                t.type("TUNE")
                t.press("Enter")
                t.wait_idle()
                self.assertEqual(t.text_at(22, 5, 13), "Enter song:  ", t.dump())
                t.press("Enter")
                t.main_menu()

                # Loaded for altering and saved under another name: the same bytes.
                t.alter_song("Tune")
                t.save_as("Copy", choice="4")
                t.wait_text(22, 5, "Enter song: ")
                t.wait_idle()
                # Names of 8 columns side by side, each after 8 blanks.
                self.assertEqual(t.row_text(0), "        Copy            Tune", t.dump())
                with open(os.path.join(work, "Copy.sng"), "rb") as f:
                    self.assertEqual(f.read(), SONG)
                t.press("Enter")
                t.wait_text(4, 35, "Edit Menu")
                t.wait_idle()
                t.type("5")
                self.assertEqual(t.exit_from_menu(), 0)
                self.assertEqual(t.modes(), t.modes_before)


if __name__ == "__main__":
    run_tests()
