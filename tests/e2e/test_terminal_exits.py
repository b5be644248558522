#!/usr/bin/python3
"""Every way staverly-text can end gives the terminal back as it was: its
modes (`stty -g`), the normal screen, a visible cursor. Out of memory at
start (code 2), a terminal it cannot use (code 1), Ctrl-C at an answer, and
signals from outside while a tone sounds and while an answer is typed."""
import os
import signal
import subprocess
import unittest

import harness
from harness import Terminal, run_tests

ALTERNATE_ON, ALTERNATE_OFF = b"\x1b[?1049h", b"\x1b[?1049l"


def shim(name):
    """A library the build puts beside the programs, for LD_PRELOAD."""
    path = os.path.join(os.path.dirname(harness.PROGRAMS["text"]), name + ".so")
    if not os.path.exists(path):
        raise AssertionError("%s is missing: build the project first" % path)
    return path


class ExitTest(unittest.TestCase):
    def assert_restored(self, t):
        self.assertEqual(t.modes(), t.modes_before)
        self.assertTrue(t.cursor_visible(), "the cursor is hidden")
        if t.term != "linux":  # the Linux console has no alternate screen
            self.assertIn(ALTERNATE_ON, t.output)
            self.assertGreater(t.output.rindex(ALTERNATE_OFF), t.output.rindex(ALTERNATE_ON))

    def after_screen(self, t):
        """What the program wrote once its screen was given back."""
        if t.term == "linux":
            return bytes(t.output)
        return bytes(t.output[t.output.rindex(ALTERNATE_OFF):])

    def test_not_enough_memory_for_the_screen_images(self):
        # The machine refuses the two screen images of the key summary.
        for term in ("xterm-256color", "linux"):
            env = {"LD_PRELOAD": shim("no-screen-images"),
                   # Under AddressSanitizer the library comes before its runtime.
                   "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
            with self.subTest(term=term), Terminal("text", term=term, env=env) as t:
                self.assertEqual(t.wait_exit(), 2)
                self.assert_restored(t)
                self.assertIn(b"not enough memory", self.after_screen(t))
                self.assertNotIn(b"Enter your choice", t.output)

    def test_the_other_programs_have_no_screen_images_to_miss(self):
        env = {"LD_PRELOAD": shim("no-screen-images"),
               "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
        with Terminal("compact", env=env) as t:
            self.assertEqual(t.exit_from_menu(), 0)
            self.assert_restored(t)

    def test_a_terminal_it_cannot_use(self):
        # An unknown terminal type, and one that cannot place the cursor: told
        # on standard error, the modes untouched.
        for term, message in (("no-such-terminal", b"this terminal type is unknown: TERM=no-such-terminal"),
                              ("dumb", b"this terminal cannot place the cursor: TERM=dumb")):
            with self.subTest(term=term), Terminal("text", term=term) as t:
                self.assertEqual(t.wait_exit(), 1)
                self.assertEqual(t.modes(), t.modes_before)
                self.assertIn(message, t.output)
                self.assertNotIn(ALTERNATE_ON, t.output)
        # No terminal at all.
        run = subprocess.run([harness.PROGRAMS["text"]], stdin=subprocess.DEVNULL, capture_output=True,
                             env=dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="none"), timeout=30)
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"standard input and output must be a terminal", run.stderr)
        self.assertEqual(run.stdout, b"")

    def test_ctrl_c_at_an_answer(self):
        for term in ("xterm-256color", "screen", "linux"):
            with self.subTest(term=term), Terminal("text", term=term) as t:
                t.main_menu()
                t.type("3")
                t.wait_text(22, 5, "Enter song name to save: ")
                t.type("Tu")
                t.press("Ctrl+c")
                self.assertEqual(t.wait_exit(), 130)
                self.assert_restored(t)
                self.assertIn(b"*Control C*", t.output)

    def test_signals_while_a_tone_sounds_and_at_an_answer(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            for where in ("tone", "answer"):
                with self.subTest(signal=sig.name, where=where), \
                        Terminal("text", env={"SDL_AUDIODRIVER": "none"}) as t:
                    t.open_editor("0")
                    if where == "tone":
                        # A whole note at tempo 0: 4 s.
                        t.press("F1")
                        t.type("+")
                        t.wait_for(lambda: t._unread_input() == 0 and not t._blocked_on_keyboard(),
                                   what="the tone")
                    else:
                        # The question of the block's start, half answered.
                        t.type("b")
                        t.wait_text(21, 5, "or hit return for last note entered: ")
                        t.type("1")
                        t.wait_idle()
                    t.signal(sig)
                    self.assertIn(t.wait_exit(), (128 + sig, -sig))
                    self.assert_restored(t)


if __name__ == "__main__":
    run_tests()
