#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Esc or Ctrl+C stops a song while it plays in staverly-text in a terminal,
with the silent speaker and with a sound device (SDL's dummy driver): a song
of one tone of 285 s (what a text file named .sng holds) gives the next
question back at once after Esc, and Ctrl+C at that question ends the
program as at any question."""
import os
import tempfile
import unittest

from harness import Terminal, run_tests

SPEAKERS = {"silent speaker": {"SDL_AUDIODRIVER": "none"},
            "sound device": {"SDL_AUDIODRIVER": "dummy"}}


class PlaybackStopTest(unittest.TestCase):
    def test_esc_or_ctrl_c_stops_a_long_song(self):
        for name, env in SPEAKERS.items():
            for key in ("Esc", "Ctrl+c"):
                with self.subTest(speaker=name, key=key), tempfile.TemporaryDirectory() as work:
                    with open(os.path.join(work, "long.sng"), "wb") as f:
                        f.write(bytes([0x4A, 0x01, 0x6F, 0x6F]))
                    with Terminal("text", env=env, cwd=work) as t:
                        t.main_menu()
                        t.song_list("2")
                        t.type("long")
                        t.press("Enter")
                        t.wait_for(t.waiting_out_a_tone, what="the long tone sounding")
                        t.press(key)
                        if key == "Esc":
                            # The next song is asked for; an empty name ends the list.
                            t.wait_idle()
                            t.press("Enter")
                            self.assertEqual(t.exit_from_menu(), 0)
                        else:
                            self.assertEqual(t.wait_exit(), 130)


if __name__ == "__main__":
    run_tests()
