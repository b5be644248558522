#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The suspend key in a real terminal under a shell with job control: Alt+Z
gives the terminal back to the shell as it was (its modes, the normal
screen) with the program stopped, the shell's `fg` brings it back with its
screen drawn again where the user left it, and the program goes on as if
nothing had happened. Without job control (nothing could continue it) the
program is not stopped."""
import os
import time
import unittest

from harness import PROGRAMS, Terminal, run_tests, wait_until

ALTERNATE_ON, ALTERNATE_OFF = b"\x1b[?1049h", b"\x1b[?1049l"

# The program run as a job of a shell with job control, as from a terminal's
# prompt, continued with fg after each stop (status 148: stopped by SIGTSTP)
# up to three times; what the shell says shows where it is. (Unrolled: a
# shell leaves a loop whose foreground job stops.)
CONTINUE_IF_STOPPED = """[ $status -eq 148 ] && { echo "shell: job stopped"; read -r answer; fg >/dev/null; status=$?; }
"""
SHELL_SCRIPT = ("""set -m
"$0"
status=$?
""" + CONTINUE_IF_STOPPED * 3 + """echo "shell: program ended with $status"
read -r answer
""")


def child_of(pid):
    """The one child process of pid, once it has one."""
    found = []

    def look():
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                found[:] = [int(p) for p in f.read().split()]
        except OSError:
            pass
        return bool(found)

    wait_until(look, "the shell to start the program")
    return found[0]


def state_of(pid):
    """The process state letter: T when stopped."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def screen_has(t, text):
    return any(text in t.row_text(r) for r in range(t.rows))


class SuspendTest(unittest.TestCase):
    def start_under_shell(self, program):
        t = Terminal(["bash", "-c", SHELL_SCRIPT, PROGRAMS[program]])
        t.pid = child_of(t.proc.pid)
        return t

    def test_alt_z_stops_the_job_and_fg_brings_the_screen_back(self):
        for program in ("text", "compact"):
            with self.subTest(program=program), self.start_under_shell(program) as t:
                t.main_menu()
                t.open_editor()
                t.press("F5")
                t.type("+")
                t.wait_idle()
                before = [t.row_text(r) for r in range(25)]
                cursor = t.cursor()
                written = len(t.output)

                t.send(t.key("Alt+z"))
                t.wait_for(lambda: screen_has(t, "shell: job stopped"), what="the shell to take the terminal")
                self.assertEqual(state_of(t.pid), "T")
                self.assertIn(ALTERNATE_OFF, bytes(t.output[written:]))
                self.assertEqual(t.modes(), t.modes_before)

                written = len(t.output)
                t.send("\r")  # the shell reads a line and runs fg
                t.wait_for(lambda: ALTERNATE_ON in bytes(t.output[written:]), what="the program's screen")
                t.wait_idle()
                self.assertEqual([t.row_text(r) for r in range(25)], before)
                self.assertEqual(t.cursor(), cursor)

                # The program goes on where it was: the next note follows.
                t.press("Up")
                t.type("+")
                t.wait_text(0, 70, "count=1")
                t.type("q")
                t.main_menu()
                t.type("5")
                t.wait_for(lambda: screen_has(t, "shell: program ended with 0"), what="the program's end")

    def test_suspended_at_a_menu_and_at_a_question(self):
        with self.start_under_shell("text") as t:
            t.main_menu()
            t.send(t.key("Alt+z"))
            t.wait_for(lambda: screen_has(t, "shell: job stopped"), what="the shell to take the terminal")
            t.send("\r")
            t.wait_text(17, 30, "Enter your choice: ")
            t.type("1")
            t.wait_text(18, 5, "Bass or treble clef (B/T)? ")
            t.type("t")
            t.wait_idle()
            t.send(t.key("Alt+z"))
            wait_until(lambda: state_of(t.pid) == "T", "the program to stop")
            t.send("\r")
            t.wait_text(18, 5, "Bass or treble clef (B/T)? t")
            t.wait_idle()
            t.type("\r")  # the answer typed before goes on
            t.wait_text(19, 5, "Adjust octave up or down (U/D)? ")

    def test_without_job_control_the_program_is_not_stopped(self):
        # Started as a session of its own, as the other tests start it: no
        # shell could continue it, so the system does not stop it.
        with Terminal("text") as t:
            t.main_menu()
            t.send(t.key("Alt+z"))
            t.wait_idle()
            time.sleep(0.2)
            self.assertNotEqual(state_of(t.pid), "T")
            t.wait_text(17, 30, "Enter your choice: ")
            t.type("5")
            self.assertEqual(t.wait_exit(), 0)
            self.assertEqual(t.modes(), t.modes_before)


if __name__ == "__main__":
    run_tests()
