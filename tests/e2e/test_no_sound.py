#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A machine without a sound device (over ssh, a server): the notes keep
their time in silence, and the programs say so once, where it does not
disturb the screen: the editor's status row at the first note, the screen's
last row when a song is played from the menus, standard error once the
terminal is given back, and `staverly play` on standard error."""
import os
import struct
import subprocess
import tempfile
import unittest

from harness import PROGRAMS, Terminal, run_tests

ALTERNATE_OFF = b"\x1b[?1049l"
NO_DEVICE = {"SDL_AUDIODRIVER": "no-such-driver"}
DEVICE = {"SDL_AUDIODRIVER": "dummy"}
TOLD_AT_EXIT = b"staverly-text: no sound device: the notes played in silence"
BELOW = "No sound device: the notes play in silence"


def told_after_the_screen(t):
    """What the program wrote once its screen was given back."""
    return bytes(t.output[t.output.rindex(ALTERNATE_OFF):])


class NoSoundDevice(unittest.TestCase):
    def test_the_editor_says_it_on_the_status_row_and_again_at_exit(self):
        for case, env, shown in (("no device", NO_DEVICE, "No sound"), ("a device", DEVICE, " " * 8)):
            with self.subTest(case=case), Terminal("text", env=env) as t:
                t.open_editor("9")
                t.press("F5")
                t.type("+")
                t.wait_text(0, 70, "count=0")
                t.wait_idle()
                self.assertEqual(t.text_at(0, 12, 8), shown)
                before = t.lines()
                # The key summary and back: the status row as it was.
                t.type("?")
                t.wait_idle()
                t.type(" ")
                t.wait_idle()
                self.assertEqual(t.lines(), before)
                # A second note: the row's other fields move on, the notice stays.
                t.type("+")
                t.wait_text(0, 70, "count=1")
                t.wait_idle()
                self.assertEqual(t.text_at(0, 0, 12), before[0][:12])
                self.assertEqual(t.text_at(0, 12, 8), shown)
                t.type("q")
                self.assertEqual(t.exit_from_menu(), 0)
                told = told_after_the_screen(t)
                self.assertEqual(told.count(TOLD_AT_EXIT), 1 if env is NO_DEVICE else 0, told)

    def test_a_song_played_from_the_menu_says_it_on_the_last_row(self):
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "tune.sng"), "wb") as f:
                f.write(struct.pack("<4H", 440, 5, 330, 5))
            for case, env, shown in (("no device", NO_DEVICE, BELOW), ("a device", DEVICE, " " * len(BELOW))):
                with self.subTest(case=case), Terminal("text", env=env, cwd=work) as t:
                    t.song_list("2")
                    t.type("tune")
                    t.press("Enter")
                    t.wait_text(22, 5, "Enter song: ")
                    t.wait_idle()
                    self.assertEqual(t.text_at(24, 5, len(BELOW)), shown)
                    self.assertEqual(t.text_at(23, 5, 20), " " * 20)
                    t.press("Enter")
                    self.assertEqual(t.exit_from_menu(), 0)
                    told = told_after_the_screen(t)
                    self.assertEqual(told.count(TOLD_AT_EXIT), 1 if env is NO_DEVICE else 0, told)

    def test_staverly_play_says_it_on_standard_error(self):
        with tempfile.TemporaryDirectory() as work:
            song = os.path.join(work, "tune.sng")
            with open(song, "wb") as f:
                f.write(struct.pack("<4H", 440, 5, 330, 5))
            for case, env, told in (("no device", NO_DEVICE, 1), ("a device", DEVICE, 0)):
                with self.subTest(case=case):
                    run = subprocess.run([PROGRAMS["staverly"], "play", song], env=dict(os.environ, **env),
                                         capture_output=True, timeout=60)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(run.stderr.count(b"staverly: no sound device: playing in silence\n"), told,
                                     run.stderr)


if __name__ == "__main__":
    run_tests()
