#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Creating a song in staverly-text on real terminal types: the set-up
questions answered by typing, then the editor's keys as each terminal sends
them, with the stave, the selection indicator and the status row read back
from the emulator's screen."""
import unittest

from harness import Terminal, run_tests

TERMS = ["xterm-256color", "tmux-256color", "screen", "linux", "rxvt-unicode"]

MARK, LINE, BAR = "\u2591", "\u2500", "\u2502"
QUARTER, THIRTY_SECOND = "\u263b", "t"


def stave_column(t, col):
    """Rows 1-17 of one screen column, top to bottom."""
    return "".join(t.text_at(row, col, 1) for row in range(1, 18))


def empty_column():
    return "".join(LINE if row in (5, 7, 9, 11, 13) else " " for row in range(1, 18))


class EditorSongTest(unittest.TestCase):
    def step(self, t, *keys):
        t.press(*keys)
        t.wait_idle()

    def test_create_a_song(self):
        for term in TERMS:
            with self.subTest(term=term), Terminal("text", term=term) as t:
                # The Linux console sends no modified cursor keys.
                ctrl_right = "Alt+." if term == "linux" else "Ctrl+Right"

                t.open_editor(answers=("b", "", "3", "4", "9"))
                dump = t.dump()
                self.assertEqual(t.text_at(13, 6, 1), MARK, dump)
                self.assertEqual(t.cursor(), (13, 6), dump)
                self.assertEqual("".join(t.text_at(r, 1, 1) for r in (6, 8, 10, 12)), "BASS", dump)
                self.assertEqual(t.text_at(8, 3, 1) + t.text_at(9, 3, 1) + t.text_at(10, 3, 1),
                                 "3" + LINE + "4", dump)
                for row in range(18, 23):
                    self.assertEqual(t.row_text(row), "", dump)

                # A quarter on the line above the bottom one.
                self.step(t, "Up", "Up", "F5")
                self.assertEqual(t.text_at(0, 0, 11), " quarter " + QUARTER + " ", t.dump())
                t.type("+")
                t.wait_idle()
                self.assertEqual(t.text_at(11, 6, 1), QUARTER, t.dump())
                self.assertEqual(t.text_at(0, 70, 7), "count=0", t.dump())

                # A dotted 32nd after it.
                self.step(t, "Shift+F9")
                self.assertEqual(t.text_at(0, 0, 11), " 32d     " + THIRTY_SECOND + " ", t.dump())
                self.step(t, "F2")
                self.assertEqual(t.text_at(1, 1, 6), "dotted", t.dump())
                t.type("+")
                t.wait_idle()
                dump = t.dump()
                self.assertEqual(t.text_at(11, 8, 1), "\u00b7", dump)  # the dot
                self.assertEqual(t.text_at(11, 9, 1), THIRTY_SECOND, dump)
                self.assertEqual(t.text_at(11, 11, 1), MARK, dump)
                self.assertEqual(t.cursor(), (11, 11), dump)
                self.assertEqual(t.text_at(0, 70, 7), "count=1", dump)
                self.assertEqual(t.row_text(1), "", dump)  # "dotted" went with the entry

                # Define note 1 as the block, insert a copy after it, delete it.
                t.type("b")
                t.answer(21, "or hit return for last note entered: ", "1")
                t.type("e")
                t.answer(21, "or hit return for last note entered: ", "1")
                self.step(t, "Ins")
                t.answer(21, "or hit return for last note entered: ", "1")
                t.wait_idle()
                self.assertEqual(t.text_at(0, 70, 7), "count=3", t.dump())
                self.step(t, "Del")
                t.answer(20, "Do you wish to delete the defined block? (Y/N): ", "y")
                t.wait_idle()
                dump = t.dump()
                self.assertEqual(t.text_at(0, 70, 7), "count=2", dump)
                self.assertEqual(t.text_at(0, 22, 14), "Define start 1", dump)
                self.assertEqual(t.text_at(0, 42, 5), "end 1", dump)
                self.assertEqual(t.row_text(20), "", dump)
                self.assertEqual(t.row_text(21), "", dump)
                self.assertEqual(t.text_at(11, 11, 1), MARK, dump)
                self.assertEqual(t.cursor(), (11, 11), dump)

                # Back two notes, then skip ahead one column without counting.
                self.step(t, "Left", "Left")
                self.assertEqual(t.text_at(0, 70, 8), "count=0 ", t.dump())
                self.step(t, ctrl_right)
                dump = t.dump()
                self.assertEqual(t.text_at(11, 10, 1), MARK, dump)
                self.assertEqual(t.text_at(0, 70, 8), "count=0 ", dump)
                self.assertEqual(t.cursor(), (11, 10), dump)

                # A bar line forced at the cursor; the stave around it intact.
                t.type("m")
                t.wait_idle()
                dump = t.dump()
                self.assertEqual(stave_column(t, 10),
                                 "".join(BAR if 6 <= r <= 12 else LINE if r in (5, 13) else " "
                                         for r in range(1, 18)), dump)
                self.assertEqual(t.text_at(11, 11, 1), MARK, dump)
                self.assertEqual(stave_column(t, 30), empty_column(), dump)

                # Q leaves the editor; the song plays and the main menu returns.
                t.type("q")
                t.wait_text(10, 30, "[1]  Create a song")
                self.assertEqual(t.exit_from_menu(), 0)
                self.assertEqual(t.modes(), t.modes_before)


if __name__ == "__main__":
    run_tests()
