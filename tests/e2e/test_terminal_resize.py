#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The window of staverly-text changing size: below 80 x 25 a notice takes
the screen and keys are not for the program, but for leaving it; large
enough again, the whole screen comes back exactly as it was, in the editor,
at a half-typed answer and at start. A window too small at start is asked to
grow, and given its size back at exit."""
import os
import tempfile
import unittest

from harness import Terminal, run_tests

NOTICE = "Please make the window at least 80 x 25"
LEAVE = "To leave, press q, Esc or Ctrl+C (unsaved notes are kept)."

# Too small by one row, by one column, and by much.
SMALL = [(24, 80), (25, 79), (12, 40)]


class ResizeTest(unittest.TestCase):
    def assert_notice_and_deaf(self, t, rows, cols, keys):
        """Shrinks the window: the notice shows, and keys typed meanwhile
        change nothing once the window is large again."""
        t.resize(rows, cols)
        t.wait_for(lambda: t.row_text(0).startswith(NOTICE[:cols]), what="the size notice")
        t.wait_idle()
        self.assertEqual(t.row_text(0)[:cols], ("%s (now %d x %d)" % (NOTICE, cols, rows))[:cols].rstrip(), t.dump())
        self.assertEqual(t.row_text(1), LEAVE[:cols].rstrip(), t.dump())
        self.assertEqual([line for line in t.lines()[2:] if line], [], t.dump())
        t.type(keys)
        t.wait_idle()
        self.assertIsNone(t.proc.poll())

    def assert_back(self, t, lines, cursor):
        t.resize(25, 80)
        t.wait_for(lambda: t.lines() == lines, what="the screen as it was")
        t.wait_idle()
        self.assertEqual(t.lines(), lines, t.dump())
        self.assertEqual(t.cursor(), cursor)

    def test_resized_while_editing(self):
        with Terminal("text", env={"SDL_AUDIODRIVER": "none"}) as t:
            t.open_editor()
            for key in ("F5", "+", "Up", "+", "Up"):
                t.press(key) if len(key) > 1 else t.type(key)
            t.wait_idle()
            lines, cursor = t.lines(), t.cursor()
            self.assertEqual(t.text_at(0, 70, 7), "count=1", t.dump())
            for rows, cols in SMALL:
                with self.subTest(size=(rows, cols)):
                    # A note key and two cursor keys while too small: none acts.
                    self.assert_notice_and_deaf(t, rows, cols, "+" + t.key("Down") + t.key("Left"))
                    self.assert_back(t, lines, cursor)
            # A window larger than needed shows the same screen in its corner.
            t.resize(30, 100)
            t.wait_idle()
            self.assertEqual([line for line in t.lines()[:25]], lines, t.dump())
            self.assertEqual(t.lines()[25:], [""] * 5)
            self.assertEqual(t.cursor(), cursor)
            t.resize(25, 80)
            t.type("+")
            t.wait_idle()
            self.assertEqual(t.text_at(0, 70, 7), "count=2", t.dump())
            t.type("q")
            self.assertEqual(t.exit_from_menu(), 0)
            self.assertEqual(t.modes(), t.modes_before)

    def test_resized_during_an_answer(self):
        with tempfile.TemporaryDirectory() as work, \
                Terminal("text", cwd=work, env={"SDL_AUDIODRIVER": "none"}) as t:
            t.main_menu()
            t.type("3")
            t.wait_text(22, 5, "Enter song name to save: ")
            t.type("Tu")
            t.wait_text(22, 30, "Tu")
            t.wait_idle()
            lines, cursor = t.lines(), t.cursor()
            self.assertEqual(cursor, (22, 32))
            for rows, cols in SMALL:
                with self.subTest(size=(rows, cols)):
                    # Letters, Backspace and Enter while too small: the answer stays.
                    self.assert_notice_and_deaf(t, rows, cols, "x" + t.key("Backspace") * 3 + "\r")
                    self.assert_back(t, lines, cursor)
            t.type("ne\r")
            t.main_menu()
            self.assertEqual(sorted(os.listdir(work)), ["Tune.sng"])
            self.assertEqual(t.exit_from_menu(), 0)
            self.assertEqual(t.modes(), t.modes_before)

    def test_too_small_at_start(self):
        # The exit key typed while too small does not end the program.
        for rows, cols in SMALL[:2]:
            with self.subTest(size=(rows, cols)), Terminal("text", rows=rows, cols=cols) as t:
                t.wait_for(lambda: t.row_text(0).startswith(NOTICE[:cols]), what="the size notice")
                t.wait_idle()
                t.type("5")
                t.wait_idle()
                self.assertIsNone(t.proc.poll())
                self.assertNotIn("Enter your choice", "\n".join(t.lines()))
                t.resize(25, 80)
                t.main_menu()
                self.assertEqual(t.cursor(), (17, 49))
                self.assertEqual(t.row_text(2), " " * 32 + "Staverly v1.6")
                t.type("5")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.modes(), t.modes_before)

    def test_asked_to_grow_and_given_back(self):
        # The terminal honours the request as it comes; the size it has at
        # exit says whether the program gives the size found back.
        request = b"\x1b[8;25;80t"
        for at_exit, given_back in (((25, 80), b"\x1b[8;24;80t"), ((30, 100), None)):
            with self.subTest(at_exit=at_exit), Terminal("text", rows=24, cols=80) as t:
                t.wait_for(lambda: request in t.output, what="the request to grow")
                t.resize(25, 80)
                t.main_menu()
                t.resize(*at_exit)
                t.wait_idle()
                t.type("5")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.modes(), t.modes_before)
                self.assertEqual(t.output.count(b"\x1b[8;"), 2 if given_back else 1)
                if given_back:
                    # After the alternate screen is left: the size belongs to the shell's screen.
                    self.assertGreater(t.output.rindex(given_back), t.output.rindex(b"\x1b[?1049l"))
        # A window large enough is not asked anything.
        with Terminal("text") as t:
            t.main_menu()
            t.type("5")
            self.assertEqual(t.wait_exit(), 0)
            self.assertNotIn(b"\x1b[8;", t.output)


if __name__ == "__main__":
    run_tests()
