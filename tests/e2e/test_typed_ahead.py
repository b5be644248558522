#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Keys typed while a long tone sounds wait in the keyboard buffer, and once
the tone ends staverly-text acts on every one of them, in the order typed,
with the silent speaker and with a sound device (SDL's dummy driver)."""
import time
import unittest

from harness import Terminal, run_tests

SPEAKERS = {"silent speaker": {"SDL_AUDIODRIVER": "none"},
            "sound device": {"SDL_AUDIODRIVER": "dummy"}}

class TypedAheadTest(unittest.TestCase):
    def test_keys_typed_during_a_whole_note_at_tempo_0(self):
        for name, env in SPEAKERS.items():
            with self.subTest(speaker=name), Terminal("text", env=env) as t:
                # Treble, no octave shift, 4/4, tempo 0: a whole note lasts 4 s.
                t.open_editor("0")
                t.press("F1")
                t.type("+")
                t.wait_for(t.waiting_out_a_tone, what="the whole note sounding")

                # A 16th a step up, another a step higher, the block's start
                # asked for and answered, and a step down: all before the
                # whole note has ended.
                ahead = (t.key("F9") + t.key("Up") + "+" + t.key("Up") + "+"
                         + "b" + "2\r" + t.key("Down"))
                t.send(ahead)
                # Taken in while the whole note still sounds, and not acted on
                # before it ends.
                t.wait_for(lambda: t._unread_input() == 0 and t.waiting_out_a_tone(), what="the keys taken in")
                t.pump(0.05)
                self.assertEqual(t.text_at(0, 1, 5), "whole", "a key was acted on during the tone")

                t.wait_idle()
                dump = t.dump()
                self.assertEqual(t.text_at(0, 70, 7), "count=2", dump)
                self.assertEqual(t.text_at(0, 1, 5), "16th ", dump)
                self.assertEqual(t.text_at(0, 22, 14), "Define start 2", dump)
                # The whole note on the bottom line and its bar line, then the
                # two 16ths rising, and the cursor a step down from the last.
                notes = {(13, 6): "O", (12, 8): "\u2502", (12, 9): "s", (11, 11): "s", (12, 13): "\u2591"}
                for (row, col), glyph in notes.items():
                    self.assertEqual(t.text_at(row, col, 1), glyph, "at %d,%d:\n%s" % (row, col, dump))
                self.assertEqual(t.cursor(), (12, 13), dump)
                t.type("q")
                t.main_menu(timeout=60)  # the song plays first
                self.assertEqual(t.exit_from_menu(), 0)
                self.assertEqual(t.modes(), t.modes_before)

    def test_an_esc_typed_during_a_tone_and_a_key_well_after_it_are_two_keys(self):
        # Both arrive while the whole note sounds, half a second apart: Esc
        # starts a new song, and the key that follows answers its first
        # question. Sent together, they are Alt and the key, which the editor
        # ignores.
        for name, env in SPEAKERS.items():
            for apart in (True, False):
                with self.subTest(speaker=name, apart=apart), Terminal("text", env=env) as t:
                    t.open_editor("0")
                    t.press("F1")
                    t.type("+")
                    t.wait_for(t.waiting_out_a_tone, what="the whole note sounding")
                    if apart:
                        t.send("\x1b")
                        time.sleep(0.5)  # the user's pause, not a wait for the program
                        t.send("b")
                    else:
                        t.send("\x1bb")
                    t.wait_idle()
                    dump = t.dump()
                    if apart:
                        self.assertEqual(t.text_at(18, 5, 28), "Bass or treble clef (B/T)? b", dump)
                        self.assertEqual(t.text_at(0, 70, 7), "       ", dump)
                    else:
                        self.assertEqual(t.text_at(0, 70, 7), "count=0", dump)
                        self.assertEqual(t.text_at(13, 6, 1), "O", dump)
                        self.assertEqual(t.text_at(18, 5, 5), "     ", dump)


if __name__ == "__main__":
    run_tests()
