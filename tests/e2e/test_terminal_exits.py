#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Every way staverly-text can end gives the terminal back as it was: its
modes (`stty -g`), the normal screen, a visible cursor. Out of memory at
start (code 2), a terminal it cannot use (code 1), Ctrl-C at an answer,
signals from outside while a tone sounds and while an answer is typed, and
each ending during a long song, which ends the program at once wherever it
waits."""
import fcntl
import os
import signal
import struct
import subprocess
import tempfile
import termios
import threading
import time
import unittest

import harness
from harness import Terminal, run_tests, shim

ALTERNATE_ON, ALTERNATE_OFF = b"\x1b[?1049h", b"\x1b[?1049l"


# Two notes of three minutes each, as eight bytes of a song file hold them.
LONG_SONG = struct.pack("<4H", 440, 18000, 494, 18000)
# A hang check, not a speed target: far less than the song, so the program
# must have ended at once, not when the song does.
AT_ONCE = 5.0


class Speaker:
    """The speaker a run plays through, set up in `work`: the environment
    for the program, and what must come about before the ending is sent."""

    def __init__(self, kind, work):
        self.kind = kind
        self.env = {"SDL_AUDIODRIVER": "dummy"}
        self.reader = None
        self.stopped = threading.Event()
        if kind == "silent speaker":
            self.env = {"SDL_AUDIODRIVER": "none"}
        elif kind in ("sound device that stopped taking sound", "sound device that does not open"):
            fifo = os.path.join(work, "device")
            os.mkfifo(fifo)
            self.env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": fifo}
            if kind == "sound device that stopped taking sound":
                threading.Thread(target=self._listen_then_stop, args=(fifo,), daemon=True).start()

    def _listen_then_stop(self, fifo):
        """Takes a second of sound, then reads no more: the pipe fills and
        the device's driver waits in its write for ever."""
        self.reader = os.open(fifo, os.O_RDONLY)
        taken = 0
        while taken < 96000:
            chunk = os.read(self.reader, 96000 - taken)
            if not chunk:
                break
            taken += len(chunk)
        self.stopped.set()

    def _pipe_full(self):
        """No room left for the driver's next write (a page or less)."""
        capacity = fcntl.fcntl(self.reader, 1032)  # F_GETPIPE_SZ
        unread = struct.unpack("i", fcntl.ioctl(self.reader, termios.FIONREAD, b"\0\0\0\0"))[0]
        return unread > capacity - 4096

    def wait_until_ready(self, t):
        t.wait_for(t.waiting_out_a_tone, what="the song playing")
        if self.kind == "sound device that stopped taking sound":
            t.wait_for(lambda: self.stopped.is_set() and self._pipe_full(), what="the device stuck")

    def close(self):
        if self.reader is not None:
            os.close(self.reader)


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
            env = shim("no-screen-images")
            with self.subTest(term=term), Terminal("text", term=term, env=env) as t:
                self.assertEqual(t.wait_exit(), 2)
                self.assert_restored(t)
                self.assertIn(b"not enough memory", self.after_screen(t))
                self.assertNotIn(b"Enter your choice", t.output)

    def test_the_other_programs_have_no_screen_images_to_miss(self):
        env = shim("no-screen-images")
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

    def test_each_ending_during_a_long_song_ends_at_once(self):
        speakers = ("silent speaker", "sound device", "sound device that stopped taking sound",
                    "sound device that does not open")
        endings = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, "terminal closed",
                   "terminal closed under a shell that keeps SIGHUP to itself")
        for kind in speakers:
            for ending in endings:
                with self.subTest(speaker=kind, ending=str(ending)):
                    self.end_during_a_long_song(kind, ending)

    def end_during_a_long_song(self, kind, ending):
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "Long.sng"), "wb") as f:
                f.write(LONG_SONG)
            speaker = Speaker(kind, work)
            program = "text"
            if ending == "terminal closed under a shell that keeps SIGHUP to itself":
                # The shell leads the terminal's session and ignores the
                # hangup, so no SIGHUP reaches the program: only its terminal
                # going away tells it.
                program = ["/bin/sh", "-c", 'trap "" HUP; "$0"; exit $?', harness.PROGRAMS["text"]]
            try:
                with Terminal(program, env=speaker.env, cwd=work) as t:
                    t.wait_text(17, 30, "Enter your choice: ")
                    if program != "text":
                        t.pid = self.child_of(t.proc.pid)
                    t.wait_idle()
                    t.type("2")
                    t.wait_text(22, 5, "Enter song: ")
                    t.wait_idle()
                    t.type("Long\r")
                    speaker.wait_until_ready(t)
                    if isinstance(ending, str):
                        t.hang_up()
                        code = t.proc.wait(timeout=AT_ONCE)
                        self.assertEqual(code, 128 + signal.SIGHUP)
                    else:
                        t.signal(ending)
                        self.assertEqual(t.wait_exit(timeout=AT_ONCE), 128 + ending)
                        self.assert_restored(t)
            finally:
                speaker.close()

    @staticmethod
    def child_of(pid):
        deadline = time.monotonic() + harness.TIMEOUT
        while time.monotonic() < deadline:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                children = f.read().split()
            if children:
                return int(children[0])
            time.sleep(0.01)
        raise AssertionError("the shell started no program")


if __name__ == "__main__":
    run_tests()
