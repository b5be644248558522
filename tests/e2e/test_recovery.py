#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A song with unsaved notes is kept when the program is ended from outside:
written to $XDG_STATE_HOME/staverly/recovered-YYYYMMDD-HHMMSS.sng, owner-only,
byte for byte what a save would write, and named on standard error once the
terminal is given back. A song with nothing unsaved leaves nothing behind.
`--recover` lists the kept songs, newest first."""
import os
import re
import signal
import stat
import struct
import subprocess
import tempfile
import unittest

import harness
from harness import Terminal, run_tests

ALTERNATE_OFF = b"\x1b[?1049l"
KEPT_NAME = re.compile(r"recovered-\d{8}-\d{6}\.sng$")
# Three quarters at tempo 9 (28 ticks) on the bottom line, the space above
# it and the line above that, in the treble clef.
THREE_QUARTERS = struct.pack("<6H", 330, 28, 349, 28, 392, 28)


def enter_three_quarters(t):
    t.press("F5")
    for step in range(3):
        if step:
            t.press("Up")
        t.type("+")
        t.wait_idle()


def kept_songs(t):
    folder = os.path.join(t.state_home, "staverly")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


class RecoveryTest(unittest.TestCase):
    def told_after_the_screen(self, t):
        """What the program wrote once its screen was given back."""
        return bytes(t.output[t.output.rindex(ALTERNATE_OFF):])

    def test_a_signal_keeps_the_unsaved_song_byte_for_byte(self):
        for sig in (signal.SIGHUP, signal.SIGTERM, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=sig.name), Terminal("text", env={"SDL_AUDIODRIVER": "none"}) as t:
                t.open_editor("9")
                enter_three_quarters(t)
                t.signal(sig)
                self.assertEqual(t.wait_exit(), 128 + sig)
                names = kept_songs(t)
                self.assertEqual(len(names), 1, names)
                self.assertRegex(names[0], KEPT_NAME)
                path = os.path.join(t.state_home, "staverly", names[0])
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), THREE_QUARTERS)
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
                self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode), 0o700)
                told = [line for line in self.told_after_the_screen(t).splitlines() if b"song" in line]
                self.assertEqual(len(told), 1, told)
                self.assertTrue(told[0].endswith(b"staverly-text: the unsaved song was kept in " + path.encode()),
                                told)
                self.assertEqual(t.modes(), t.modes_before)

    def test_the_terminal_going_away_keeps_the_song(self):
        with Terminal("compact", env={"SDL_AUDIODRIVER": "none"}) as t:
            t.open_editor("9")
            enter_three_quarters(t)
            os.close(t.master)  # the terminal emulator is closed
            self.assertEqual(t.proc.wait(timeout=harness.TIMEOUT), 128 + signal.SIGHUP)
            names = kept_songs(t)
            self.assertEqual(len(names), 1, names)
            with open(os.path.join(t.state_home, "staverly", names[0]), "rb") as f:
                self.assertEqual(f.read(), THREE_QUARTERS)

    def test_the_note_sounding_when_the_ending_comes_is_kept(self):
        # The one note entered, a whole note at tempo 0 (400 ticks, 4 s) on
        # the bottom line, still sounds: it is on the screen, so it is kept.
        for ending in (signal.SIGTERM, signal.SIGQUIT, "terminal closed"):
            with self.subTest(ending=str(ending)), Terminal("text", env={"SDL_AUDIODRIVER": "none"}) as t:
                t.open_editor("0")
                t.press("F1")
                t.type("+")
                t.wait_for(t.waiting_out_a_tone, what="the whole note sounding")
                if ending == "terminal closed":
                    t.hang_up()
                    self.assertEqual(t.proc.wait(timeout=harness.TIMEOUT), 128 + signal.SIGHUP)
                else:
                    t.signal(ending)
                    self.assertEqual(t.wait_exit(), 128 + ending)
                names = kept_songs(t)
                self.assertEqual(len(names), 1, names)
                with open(os.path.join(t.state_home, "staverly", names[0]), "rb") as f:
                    self.assertEqual(f.read(), struct.pack("<2H", 330, 400))

    def test_a_song_that_cannot_be_kept_is_said_so(self):
        with tempfile.TemporaryDirectory() as scratch:
            blocked = os.path.join(scratch, "state")
            with open(blocked, "w") as f:
                f.write("a file where the folder should be")
            with Terminal("text", env={"SDL_AUDIODRIVER": "none", "XDG_STATE_HOME": blocked}) as t:
                t.open_editor("9")
                enter_three_quarters(t)
                t.signal(signal.SIGHUP)
                self.assertEqual(t.wait_exit(), 128 + signal.SIGHUP)
                told = [line for line in self.told_after_the_screen(t).splitlines() if b"song" in line]
                self.assertEqual(len(told), 1, told)
                self.assertTrue(told[0].endswith(b"staverly-text: the unsaved song could not be kept in "
                                                 + blocked.encode() + b"/staverly: Not a directory"), told)

    def test_a_folder_others_may_write_in_receives_nothing(self):
        # A state home shared with other users, where the folder of kept
        # songs is open to all: the song is not written there, and the user
        # is told why.
        with Terminal("text", env={"SDL_AUDIODRIVER": "none"}) as t:
            folder = os.path.join(t.state_home, "staverly")
            os.makedirs(folder)
            os.chmod(folder, 0o777)
            t.open_editor("9")
            enter_three_quarters(t)
            t.signal(signal.SIGTERM)
            self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM)
            self.assertEqual(os.listdir(folder), [])
            told = [line for line in self.told_after_the_screen(t).splitlines() if b"song" in line]
            self.assertEqual(len(told), 1, told)
            self.assertTrue(told[0].endswith(b"staverly-text: the unsaved song could not be kept in "
                                             + folder.encode() + b": others may write in it"
                                             + b" (chmod go-w makes it yours alone)"), told)

    def test_nothing_unsaved_leaves_nothing(self):
        # A new song without notes, and a song saved before the signal.
        with self.subTest(case="no notes"), Terminal("text") as t:
            t.open_editor("9")
            t.signal(signal.SIGHUP)
            self.assertEqual(t.wait_exit(), 128 + signal.SIGHUP)
            self.assertEqual(kept_songs(t), [])
            self.assertNotIn(b"unsaved song", t.output)
        with self.subTest(case="saved"), tempfile.TemporaryDirectory() as songs, \
                Terminal("text", env={"SDL_AUDIODRIVER": "none"}, cwd=songs) as t:
            t.open_editor("9")
            enter_three_quarters(t)
            t.type("q")
            t.main_menu()
            t.save_as("tune")
            t.main_menu()
            with open(os.path.join(songs, "tune.sng"), "rb") as f:
                self.assertEqual(f.read(), THREE_QUARTERS)
            t.signal(signal.SIGTERM)
            self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM)
            self.assertEqual(kept_songs(t), [])

    def test_recover_lists_the_kept_songs_newest_first(self):
        with Terminal("text", env={"SDL_AUDIODRIVER": "none"}) as t:
            folder = os.path.join(t.state_home, "staverly")
            os.makedirs(folder)
            os.chmod(folder, 0o700)  # whatever the mask: a folder others may write in lists nothing
            for name in ("recovered-20250101-090000.sng", "recovered-20260301-120000.sng",
                         "recovered-20260301-120000-2.sng", "notes.txt"):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(THREE_QUARTERS)
            env = dict(os.environ, XDG_STATE_HOME=t.state_home)
            run = subprocess.run([harness.PROGRAMS["text"], "--recover"], capture_output=True,
                                 stdin=subprocess.DEVNULL, env=env, timeout=30)
            self.assertEqual(run.returncode, 0)
            self.assertEqual(run.stdout.decode().splitlines(),
                             [os.path.join(folder, n) for n in ("recovered-20260301-120000-2.sng",
                                                                "recovered-20260301-120000.sng",
                                                                "recovered-20250101-090000.sng")])
        empty = subprocess.run([harness.PROGRAMS["compact"], "--recover"], capture_output=True,
                               stdin=subprocess.DEVNULL, env=dict(os.environ, XDG_STATE_HOME="/nonexistent"),
                               timeout=30)
        self.assertEqual(empty.returncode, 0)
        self.assertEqual(empty.stdout, b"")
        self.assertIn(b"no recovered songs in /nonexistent/staverly", empty.stderr)


if __name__ == "__main__":
    run_tests()
