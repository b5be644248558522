#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The main menu of staverly-text on real terminal types: where it stands,
keys that must only redraw it, and every way out leaving the terminal as it
was."""
import os
import signal
import tempfile
import unittest

from harness import Terminal, run_tests, shim

TERMS = ["xterm-256color", "tmux-256color", "screen", "linux"]

MENU = {(2, 32): "Staverly v1.6",
        (10, 30): "[1]  Create a song",
        (11, 30): "[2]  Play a song",
        (12, 30): "[3]  Save the song",
        (13, 30): "[4]  Alter a song",
        (14, 30): "[5]  Exit to DOS",
        (17, 30): "Enter your choice: "}


def sound_device_open(pid):
    """SDL's thread of the sound device runs, and standard error is the copy
    held back for after the screen, no longer set aside while it opens."""
    try:
        names = []
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                names.append(f.read())
        return any(n.startswith("SDLAudio") for n in names) and \
            "staverly-stderr" in os.readlink("/proc/%d/fd/2" % pid)
    except OSError:
        return False


def start(term, **kwargs):
    t = Terminal("text", term=term, **kwargs)
    t.main_menu()
    return t


class MenuTest(unittest.TestCase):
    def assert_menu(self, t):
        for (row, col), text in MENU.items():
            self.assertEqual(t.text_at(row, col, len(text)), text, t.dump())
        # The two notice lines start exactly at their columns.
        for row, col in ((3, 26), (4, 30)):
            self.assertEqual(t.text_at(row, 0, col).strip(), "", t.dump())
            self.assertNotEqual(t.text_at(row, col, 1), " ", t.dump())
        # Nothing else anywhere on the screen.
        for row in range(25):
            if row not in (2, 3, 4, 10, 11, 12, 13, 14, 17):
                self.assertEqual(t.row_text(row), "", "row %d:\n%s" % (row, t.dump()))
        self.assertEqual(t.cursor(), (17, 49))

    def test_menu_positions_and_exit(self):
        for term in TERMS:
            with self.subTest(term=term), start(term) as t:
                self.assert_menu(t)
                self.assertTrue(t.cursor_visible())
                t.type("5")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.modes(), t.modes_before)
                self.assertTrue(t.cursor_visible())
                if term != "linux":  # the Linux console has no alternate screen
                    self.assertIn(b"\x1b[?1049h", t.output)
                    self.assertGreater(t.output.rindex(b"\x1b[?1049l"), t.output.rindex(b"\x1b[?1049h"))

    def test_keys_that_only_redraw(self):
        for term in TERMS:
            with self.subTest(term=term), start(term) as t:
                first = t.lines()
                # The Linux console sends no Ctrl+Left: its alternative is Alt+comma.
                ctrl_left = "Alt+," if term == "linux" else "Ctrl+Left"
                # Alt+comma and Alt+period stand for Ctrl+Left and Ctrl+Right
                # at the menu too, though their codes are those of 3 and 4.
                for key in ("F1", "Shift+F9", ctrl_left, "Esc", "F10", "Ins", "Del", "Alt+,", "Alt+."):
                    t.press(key)
                    t.wait_idle()
                    self.assertEqual(t.lines(), first, "after %s:\n%s" % (key, t.dump()))
                    self.assertEqual(t.cursor(), (17, 49), key)
                t.type("5")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.modes(), t.modes_before)

    def test_keys_typed_ahead_all_at_once(self):
        with start("xterm-256color") as t:
            first = t.lines()
            t.send(t.key("F1") + t.key("Shift+F9") + t.key("Ctrl+Left") + "6x\x1b[I\x1b[?64;1c")
            t.wait_idle()
            self.assertEqual(t.lines(), first, t.dump())
            t.type("5")
            self.assertEqual(t.wait_exit(), 0)

    def test_signals_restore_the_terminal(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=sig.name), start("xterm-256color") as t:
                t.signal(sig)
                code = t.wait_exit()
                self.assertIn(code, (128 + sig, -sig))
                self.assertEqual(t.modes(), t.modes_before)

    def test_crash_signals_restore_the_terminal(self):
        for sig in (signal.SIGSEGV, signal.SIGABRT):
            with self.subTest(signal=sig.name), start("xterm-256color") as t:
                t.signal(sig)
                self.assertEqual(t.wait_exit(), -sig)
                self.assertEqual(t.modes(), t.modes_before)
                self.assertTrue(t.cursor_visible())

    def test_standard_error_waits_until_the_screen_is_given_back(self):
        with start("xterm-256color") as t:
            first = t.lines()
            # The sound device opens once something that can sound begins
            # (here the play loop), and what its drivers complain of
            # meanwhile is dropped, not held: this stands for any other
            # library, once the device is open.
            self.assertFalse(sound_device_open(t.proc.pid))
            # Nor is anything of sound loaded before then (a program left at
            # its menu stays small).
            with open("/proc/%d/maps" % t.proc.pid) as f:
                mapped = f.read()
            for library in ("libSDL2", "libsndfile", "libasound"):
                self.assertNotIn(library, mapped)
            t.type("2")
            t.wait_for(lambda: sound_device_open(t.proc.pid), what="the sound device open")
            # What a library would write to standard error meanwhile.
            with open("/proc/%d/fd/2" % t.proc.pid, "a") as stderr:
                stderr.write("library noise\n")
            t.type("\r")  # no song named: back to the menu
            t.wait_idle()
            self.assertEqual(t.lines(), first)
            self.assertNotIn(b"library noise", t.output)
            t.type("5")
            self.assertEqual(t.wait_exit(), 0)
            self.assertIn(b"library noise", t.output[t.output.rindex(b"\x1b[?1049l"):])

    def test_each_frame_reaches_the_terminal_in_one_write(self):
        # A screen written in pieces shows half-drawn for a moment, wakes the
        # terminal once a piece and sends a packet a piece over a remote
        # login: every key's frame, small or whole-screen, is one write.
        with tempfile.TemporaryDirectory() as work:
            log = os.path.join(work, "writes")
            env = dict(shim("screen-writes"), STAVERLY_WRITE_LOG=log)

            def writes():
                with open(log) as f:
                    return [int(line) for line in f]

            with Terminal("text", env=env) as t:
                t.open_editor()
                # A note is shown as it starts to sound, and the rest of
                # its key's work once it has: two frames.
                for key, frames in (("+", 2), ("Down", 1), ("F9", 1), ("?", 1), ("Enter", 1)):
                    with self.subTest(key=key):
                        before = len(writes())
                        t.type(key) if len(key) == 1 else t.press(key)
                        t.wait_idle()
                        written = writes()[before:]
                        self.assertEqual(len(written), frames, written)
                        self.assertTrue(all(size > 0 for size in written), written)
                # The key summary and what it covered, each nearly the whole screen.
                self.assertGreater(min(writes()[-2:]), 1000)

    def test_ctrl_c_ends_with_130(self):
        with start("tmux-256color") as t:
            t.press("Ctrl+c")
            self.assertEqual(t.wait_exit(), 130)
            self.assertEqual(t.modes(), t.modes_before)

    def test_small_window_waits_until_large_enough(self):
        with Terminal("text", rows=20, cols=70) as t:
            t.wait_for(lambda: "80" in t.row_text(0) and "25" in t.row_text(0), what="the size notice")
            t.wait_idle()
            t.type("6")
            t.wait_idle()
            self.assertIsNone(t.proc.poll())
            t.resize(25, 80)
            t.main_menu()
            self.assert_menu(t)
            t.type("5")
            self.assertEqual(t.wait_exit(), 0)

    def test_without_utf8_locale(self):
        with start("xterm-256color", locale="C") as t:
            self.assert_menu(t)
            t.type("5")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.modes(), t.modes_before)


if __name__ == "__main__":
    run_tests()
