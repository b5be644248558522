#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A window of 80 x 24 that cannot grow, in tmux (which ignores the request
to resize its window): the notice says how to leave, and q, Esc and Ctrl+C
each leave, with the terminal given back as it was and an open song kept.
Made large enough, the program goes on as before."""
import os
import shlex
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

import harness
from harness import run_tests

NOTICE = ["Please make the window at least 80 x 25 (now 80 x 24)",
          "To leave, press q, Esc or Ctrl+C (unsaved notes are kept)."]
# Two quarters at tempo 9 (28 ticks) on the bottom line and the space above
# it, in the treble clef.
TWO_QUARTERS = struct.pack("<4H", 330, 28, 349, 28)


class Tmux:
    """One program in a detached tmux window of a server of its own. The
    shell around it notes the terminal's modes before and after, and the
    exit code."""

    def __init__(self, program, rows, cols):
        self.dir = tempfile.mkdtemp(prefix="staverly-tmux-")
        self.socket = os.path.join(self.dir, "socket")
        self.state_home = os.path.join(self.dir, "state")
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)
        files = {name: os.path.join(self.dir, name) for name in ("before", "after", "code")}
        self.files = files
        script = ("stty -g > {before}; env XDG_STATE_HOME={state} SDL_AUDIODRIVER=none LC_ALL=C.UTF-8 {program}; "
                  "echo $? > {code}.new; stty -g > {after}; mv {code}.new {code}; sleep 600").format(
            state=shlex.quote(self.state_home), program=shlex.quote(harness.PROGRAMS[program]),
            **{k: shlex.quote(v) for k, v in files.items()})
        self.tmux("new-session", "-d", "-x", str(cols), "-y", str(rows), "-c", self.work, "sh", "-c", script)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, capture_output=True, text=True).stdout

    def lines(self):
        return self.tmux("capture-pane", "-p").split("\n")

    def text(self):
        """The whole screen, lines that wrapped joined again."""
        return self.tmux("capture-pane", "-p", "-J")

    def wait_for(self, condition, what):
        deadline = time.monotonic() + harness.TIMEOUT
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, "\n".join(self.lines())))
            time.sleep(0.05)

    def wait_text(self, row, col, text):
        # capture-pane leaves out the blanks that end a line.
        self.wait_for(lambda: self.lines()[row].ljust(col + len(text))[col:col + len(text)] == text,
                      "%r at (%d, %d)" % (text, row, col))

    def keys(self, *names):
        self.tmux("send-keys", *names)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def resize(self, rows, cols):
        self.tmux("resize-window", "-x", str(cols), "-y", str(rows))

    def wait_exit(self):
        self.wait_for(lambda: os.path.exists(self.files["code"]), "the program to end")
        with open(self.files["code"]) as f:
            return int(f.read())

    def modes_kept(self):
        with open(self.files["before"]) as f, open(self.files["after"]) as g:
            return f.read() == g.read()

    def kept_songs(self):
        folder = os.path.join(self.state_home, "staverly")
        return [os.path.join(folder, name) for name in sorted(os.listdir(folder))] if os.path.isdir(folder) else []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)
        return False


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class SmallWindowTest(unittest.TestCase):
    def wait_notice(self, t):
        t.wait_for(lambda: t.lines()[:2] == NOTICE, "the size notice")

    def test_each_leaving_key_keeps_the_open_song(self):
        for key in ("q", "Escape", "C-c"):
            with self.subTest(key=key), Tmux("text", 24, 80) as t:
                self.wait_notice(t)
                # Made large enough, the program goes on from its start.
                t.resize(25, 80)
                t.wait_text(17, 30, "Enter your choice: ")
                t.type("1")
                for (row, question), answer in zip(harness.SETUP_QUESTIONS, ("t", "", "4", "4", "9")):
                    t.wait_text(row, 5, question)
                    t.type(answer)
                    t.keys("Enter")
                t.wait_text(23, 33, "Hit ? for help")
                # The count shows the index of the note entered last.
                t.keys("F5")
                t.type("+")
                t.wait_text(0, 70, "count=0")
                t.keys("Up")
                t.type("+")
                t.wait_text(0, 70, "count=1")
                t.resize(24, 80)
                self.wait_notice(t)
                t.keys(key)
                self.assertEqual(t.wait_exit(), 130)
                self.assertTrue(t.modes_kept())
                kept = t.kept_songs()
                self.assertEqual(len(kept), 1, kept)
                with open(kept[0], "rb") as f:
                    self.assertEqual(f.read(), TWO_QUARTERS)
                # The screen given back, and the user told where the song is.
                screen = t.text()
                self.assertNotIn(NOTICE[0], screen)
                self.assertIn("staverly-text: the unsaved song was kept in " + kept[0] + "\n", screen)

    def test_leaving_at_start_keeps_nothing(self):
        for program in ("text", "compact"):
            with self.subTest(program=program), Tmux(program, 24, 80) as t:
                self.wait_notice(t)
                # Keys that are not the notice's change nothing.
                t.type("5+")
                t.keys("Enter", "Up")
                self.wait_notice(t)
                self.assertFalse(os.path.exists(t.files["code"]))
                t.keys("q")
                self.assertEqual(t.wait_exit(), 130)
                self.assertTrue(t.modes_kept())
                self.assertEqual(t.kept_songs(), [])
                self.assertEqual(os.listdir(t.work), [])

    def test_grown_afterwards_the_program_goes_on(self):
        with Tmux("text", 24, 80) as t:
            self.wait_notice(t)
            t.resize(25, 80)
            t.wait_text(17, 30, "Enter your choice: ")
            self.assertEqual(t.lines()[2], " " * 32 + "Staverly v1.6")
            # Too small again and large again: the menu is as it was, and
            # its own exit key leaves as always.
            t.resize(24, 80)
            self.wait_notice(t)
            t.resize(25, 80)
            t.wait_text(17, 30, "Enter your choice: ")
            t.type("5")
            self.assertEqual(t.wait_exit(), 0)
            self.assertTrue(t.modes_kept())


if __name__ == "__main__":
    run_tests()
