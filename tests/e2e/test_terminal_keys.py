#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Function keys reach the stave editor from each terminal type as that
terminal sends them, and so do their alternatives (Alt+digits for F1-F10,
F12 for Shift+F9)."""
import unittest

from harness import Terminal, run_tests

TERMS = ["xterm-256color", "tmux-256color", "screen", "linux"]

# Key, and the name the selection indicator shows for it (row 0 from column 1).
VALUES = [("F1", "whole"), ("F3", "half"), ("F5", "quarter"), ("F7", "eighth"),
          ("F9", "16th"), ("Shift+F9", "32d"),
          ("Alt+1", "whole"), ("Alt+5", "quarter"), ("Alt+9", "16th"), ("F12", "32d")]


def open_editor(term):
    t = Terminal("text", term=term)
    t.open_editor(answers=("", "", "", "", ""))  # every set-up question answered with Enter alone
    return t


class FunctionKeysTest(unittest.TestCase):
    def test_note_values_from_every_terminal(self):
        for term in TERMS:
            with self.subTest(term=term), open_editor(term) as t:
                for key, name in VALUES:
                    t.press(key)
                    t.wait_idle()
                    self.assertEqual(t.text_at(0, 1, len(name) + 1), name + " ", "%s:\n%s" % (key, t.dump()))
                # F10 and its alternative Alt+0: the rest (after F4 has put
                # "sharp" in the same place).
                for key in ("F10", "Alt+0"):
                    t.press("F4")
                    t.wait_idle()
                    self.assertEqual(t.text_at(2, 1, 5), "sharp", t.dump())
                    t.press(key)
                    t.wait_idle()
                    self.assertEqual(t.text_at(2, 1, 5), "rest ", "%s:\n%s" % (key, t.dump()))
                t.type("q")
                self.assertEqual(t.exit_from_menu(), 0)
                self.assertEqual(t.modes(), t.modes_before)


if __name__ == "__main__":
    run_tests()
