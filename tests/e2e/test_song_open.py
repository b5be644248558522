#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A song opened on the stave is mended in the middle and saved: a tune saved
from the editor, one imported from MIDI, one imported from a PLAY string and
one kept after a signal are each opened with `staverly-text SONG.sng`,
corrected by Left, a new note and Ctrl+S, and opened again."""
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest

from harness import PROGRAMS, TIMEOUT, Terminal, run_tests

# Eight quarters at tempo 9 (28 ticks), up the treble stave from its bottom
# line and down again: E F G A B A G F.
TUNE = [(330, 28), (349, 28), (392, 28), (440, 28), (494, 28), (440, 28), (392, 28), (349, 28)]
EIGHTH_AT_TEMPO_9 = 112 // 8
BACK = 4  # Left presses from the end: the count names entry 4


def song_bytes(entries):
    return b"".join(struct.pack("<HH", p, d) for p, d in entries)


def entries_of(data):
    return [struct.unpack_from("<HH", data, i) for i in range(0, len(data) // 4 * 4, 4)]


class SongOpenTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="staverly-open-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.env = {"SDL_AUDIODRIVER": "none"}

    def path(self, name):
        return os.path.join(self.work, name)

    def staverly(self, *args):
        proc = subprocess.run([PROGRAMS["staverly"], *args], cwd=self.work, capture_output=True, text=True,
                              timeout=TIMEOUT)
        self.assertEqual(proc.returncode, 0, proc.stderr)

    def type_tune(self, t):
        """The tune typed in a fresh editor, the mark moved from row to row."""
        t.press("F5")
        rows = [13, 12, 11, 10, 9, 10, 11, 12]
        row = 13
        for r in rows:
            t.press(*(["Up"] * (row - r) if r < row else ["Down"] * (r - row)))
            row = r
            t.type("+")
            t.wait_idle()

    def opened(self, path):
        """The editor on `path`: the set-up questions answered, the tempo left
        to what the song suggests."""
        t = Terminal("text", env=self.env, cwd=self.work, args=(path,))
        for row, question, text in ((18, "Bass or treble clef (B/T)? ", "t"),
                                    (19, "Adjust octave up or down (U/D)? ", ""),
                                    (20, "How many beats per measure? ", "4"),
                                    (21, "How many beats per whole note? ", "4"),
                                    (22, "Enter tempo (0-9): ", "")):
            t.answer(row, question, text)
        t.wait_text(23, 33, "Hit ? for help")
        t.wait_idle()
        return t

    def mend_and_reopen(self, path):
        """Opens the song, puts an eighth in place of entry len - BACK, saves
        it with Ctrl+S and opens it again; returns (before, after) entries."""
        with open(path, "rb") as f:
            before = entries_of(f.read())
        with self.opened(path) as t:
            self.assertEqual(t.text_at(0, 70, 10).rstrip(), "count=%d" % len(before))
            t.press(*["Left"] * BACK)
            t.press("F7")
            t.type("+")
            t.press("Ctrl+s")
            t.wait_idle()
            t.signal(signal.SIGTERM)
            self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM)
        with open(path, "rb") as f:
            after = entries_of(f.read())
        self.assertEqual(len(after), len(before))
        mended = len(before) - BACK
        for i, (old, new) in enumerate(zip(before, after)):
            if i != mended:
                self.assertEqual(new, old, "entry %d" % i)
        self.assertNotEqual(after[mended], before[mended])
        # Opened again, it shows the whole song with the mark after its end.
        with self.opened(path) as t:
            self.assertEqual(t.text_at(0, 70, 10).rstrip(), "count=%d" % len(after))
            t.signal(signal.SIGTERM)
            t.wait_exit()
        return before, after

    def saved_tune(self):
        """The tune typed and saved from the main menu as tune.sng."""
        with Terminal("text", env=self.env, cwd=self.work) as t:
            t.open_editor("9")
            self.type_tune(t)
            t.type("q")
            t.save_as("tune")
            self.assertEqual(t.exit_from_menu(), 0)
        with open(self.path("tune.sng"), "rb") as f:
            self.assertEqual(f.read(), song_bytes(TUNE))

    def expect_tune_mended(self, before, after):
        self.assertEqual(before, TUNE)
        # The mark stood on the last entry's row (F, 349 Hz); the suggested
        # tempo is the one the tune was typed at.
        self.assertEqual(after[len(TUNE) - BACK], (349, EIGHTH_AT_TEMPO_9))

    def test_a_tune_saved_from_the_editor(self):
        self.saved_tune()
        self.expect_tune_mended(*self.mend_and_reopen(self.path("tune.sng")))

    def test_a_tune_imported_from_midi(self):
        self.saved_tune()
        self.staverly("export", "tune.sng", "tune.mid")
        self.staverly("import", "tune.mid", "theme.sng")
        self.expect_tune_mended(*self.mend_and_reopen(self.path("theme.sng")))

    def test_a_tune_imported_from_a_play_string(self):
        with open(self.path("tune.txt"), "w") as f:
            f.write("T120 L8 O3 CDEFGAB > C4 < B A G F E D C2\n")
        self.staverly("import", "tune.txt", "play.sng")
        before, after = self.mend_and_reopen(self.path("play.sng"))
        self.assertGreater(len(before), BACK)

    def test_a_tune_kept_after_a_signal(self):
        with Terminal("text", env=self.env, cwd=self.work) as t:
            t.open_editor("9")
            self.type_tune(t)
            t.signal(signal.SIGTERM)
            self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM)
            folder = os.path.join(t.state_home, "staverly")
            kept = [os.path.join(folder, name) for name in os.listdir(folder)]
            self.assertEqual(len(kept), 1)
            self.expect_tune_mended(*self.mend_and_reopen(kept[0]))


if __name__ == "__main__":
    run_tests()
