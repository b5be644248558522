#!/usr/bin/python3
"""Keys typed while a long tone sounds wait in the keyboard buffer, and once
the tone ends staverly-text acts on every one of them, in the order typed,
with the silent speaker and with a sound device (SDL's dummy driver)."""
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
                self.assertGreater(t._unread_input(), 0, "the keys were read during the tone")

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


if __name__ == "__main__":
    run_tests()
