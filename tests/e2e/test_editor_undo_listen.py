#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Undo, redo, H and L through a real terminal: Ctrl+Z and Ctrl+Y arrive as
the keys they are (not as a stop of the program), and a key stops H and L
in the middle of a long note without being acted on."""
import time
import unittest

from harness import Terminal, run_tests


class UndoTest(unittest.TestCase):
    def test_ctrl_z_and_ctrl_y_undo_and_redo_note_entry(self):
        for term in ("xterm-256color", "linux"):
            with self.subTest(term=term), Terminal("text", term=term) as t:
                t.open_editor()
                t.press("F5")
                t.wait_idle()
                before = (t.lines(), t.cursor())
                t.type("+")
                t.wait_idle()
                t.press("Up")
                t.type("s")
                t.wait_idle()
                after = (t.lines(), t.cursor())
                t.press("Ctrl+z")
                t.wait_idle()
                t.press("Ctrl+z")
                t.wait_idle()
                self.assertEqual((t.lines(), t.cursor()), before)
                t.press("Ctrl+y", "Ctrl+y")
                t.wait_idle()
                self.assertEqual((t.lines(), t.cursor()), after)
                self.assertIsNone(t.proc.poll(), "Ctrl+Z stopped the program")


class ListenTest(unittest.TestCase):
    def test_a_key_stops_h_and_l_in_the_middle_of_a_long_note(self):
        # One whole note of 8 beats at tempo 0: 8 s. The key comes half a
        # second in, and the editor waits for keys again long before the
        # note would have ended, the key not acted on.
        with Terminal("text", env={"SDL_AUDIODRIVER": "none"}) as t:
            t.open_editor(answers=("t", "", "4", "8", "0"))
            t.press("F1")
            t.type("+")
            t.wait_idle(timeout=60)
            before = (t.lines(), t.cursor())
            for listen in ("h", "l"):
                with self.subTest(key=listen):
                    started = time.monotonic()
                    t.type(listen)
                    time.sleep(0.5)
                    t.type("+")  # stops the listening; no note is entered
                    t.wait_idle(timeout=30)
                    self.assertLess(time.monotonic() - started, 6.0, "the note played on")
                    self.assertEqual((t.lines(), t.cursor()), before)
            t.press("Up")  # the editor acts on keys again
            t.wait_idle()
            self.assertNotEqual(t.cursor(), before[1])


if __name__ == "__main__":
    run_tests()
