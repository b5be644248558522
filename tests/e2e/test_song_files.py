#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A song's way through its files in staverly-text: created in the editor,
saved, listed, loaded and played, altered in the edit menu and saved over the
old file. The files are checked byte by byte, and what was played is recorded
by SDL's disk driver (48000 Hz, mono, signed 16-bit)."""
import os
import tempfile
import unittest

from harness import Terminal, run_tests
from recording import FRAMES_PER_TICK, RATE, assert_tones, read_samples

# The song is set up in the treble clef, no octave shift, 4 beats a measure
# and a whole note, tempo 5: a quarter lasts 60 ticks.

# The quarter on the bottom line (330 Hz), then a quarter rest: each word low
# byte first, pitch then length.
CREATED = bytes([0x4A, 0x01, 0x3C, 0x00, 0x30, 0x75, 0x3C, 0x00])
# One octave up and half as long.
ALTERED = bytes([0x94, 0x02, 0x1E, 0x00, 0x30, 0x75, 0x1E, 0x00])


def sounded_runs(samples):
    """(Hz, frames) of each stretch of sound between silences of at least
    10 ms, the pitch from the stretch's upward zero crossings."""
    runs = []
    start = last_loud = None
    quiet_gap = FRAMES_PER_TICK
    for i, s in enumerate(samples):
        if abs(s) > 200:
            if start is None or i - last_loud > quiet_gap:
                if start is not None:
                    runs.append((start, last_loud + 1))
                start = i
            last_loud = i
    if start is not None:
        runs.append((start, last_loud + 1))
    tones = []
    for begin, end in runs:
        ups = sum(1 for i in range(begin + 1, end) if samples[i - 1] < 0 <= samples[i])
        frames = end - begin
        tones.append((ups * RATE / frames, frames))
    return tones


class SongFilesTest(unittest.TestCase):
    def test_create_save_list_play_alter_and_save_again(self):
        with tempfile.TemporaryDirectory() as work:
            recording = os.path.join(work, "played.raw")
            env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": recording}
            with open(os.path.join(work, "NOTES.TXT"), "wb") as f:
                f.write(b"not a song")
            with Terminal("text", term="xterm-256color", env=env, cwd=work) as t:
                # Create: a quarter and a quarter rest, heard as entered and
                # once more on leaving the editor.
                t.open_editor("5")
                t.press("F5")
                t.type("+")
                t.wait_idle()
                t.press("F10")
                t.type("+")
                t.wait_idle()
                t.type("q")
                t.main_menu()

                # Save.
                t.save_as("Tune")
                t.main_menu()
                with open(os.path.join(work, "Tune.sng"), "rb") as f:
                    self.assertEqual(f.read(), CREATED)

                # List and play, the name typed in another letter case.
                t.song_list("2")
                self.assertEqual(t.row_text(0), "        Tune", t.dump())
                self.assertEqual(t.row_text(1), "", t.dump())
                t.type("tune")
                t.press("Enter")
                t.wait_idle()
                t.type("nosuch")
                t.press("Enter")
                t.wait_text(23, 5, "No song nosuch: No such file or directory")
                t.wait_idle()
                t.press("Enter")
                t.main_menu()

                # Alter: one octave up, twice as fast, play, save over the old file.
                t.alter_song("Tune")
                t.type("1")
                t.answer(19, "Adjust octave up or down (U/D)? ", "u")
                t.wait_idle()
                t.type("2")
                t.answer(19, "Enter speed adjustment (0.1 - 5.0): ", "0.5")
                t.wait_idle()
                self.assertEqual(t.row_text(19), "", t.dump())
                t.type("3")
                t.wait_idle()
                t.save_as("Tune", choice="4")
                # Saved: the songs are listed again for the next one.
                t.wait_text(22, 5, "Enter song: ")
                t.wait_idle()
                self.assertEqual(t.row_text(0), "        Tune", t.dump())
                with open(os.path.join(work, "Tune.sng"), "rb") as f:
                    self.assertEqual(f.read(), ALTERED)
                self.assertEqual(sorted(os.listdir(work)), ["NOTES.TXT", "Tune.sng", "played.raw"])

                # An empty name, then the edit menu's return choice, then the end.
                t.press("Enter")
                t.wait_text(4, 35, "Edit Menu")
                t.wait_idle()
                t.type("5")
                self.assertEqual(t.exit_from_menu(), 0)
                self.assertEqual(t.modes(), t.modes_before)

            samples = read_samples(recording)

        # Entered, on leaving the editor, loaded and played, altered and played.
        expected = [(330, 60), (330, 60), (330, 60), (660, 30)]
        heard = sounded_runs(samples)
        assert_tones(self, heard, expected, 0.02)


if __name__ == "__main__":
    run_tests()
