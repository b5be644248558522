#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The three programs' command line: --help and --version answer on standard
output and end with code 0 before anything is opened (no screen drawn, the
terminal's modes left alone, no sound device, no window, no font); an option
or argument they do not take is refused on standard error with code 64."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import PROGRAMS, TIMEOUT, Terminal, run_tests

BUILDS = ("text", "compact", "graphics")


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="staverly-args-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        # Opening the sound device would create this file.
        self.sound_file = os.path.join(self.work, "sound.raw")
        self.env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.sound_file}

    def run_in_terminal(self, build, *args):
        with Terminal(build, env=self.env, cwd=self.work, args=args) as t:
            code = t.wait_exit()
            self.assertEqual(t.modes(), t.modes_before)
            return code, bytes(t.output)

    def test_help_and_version_answer_without_opening_anything(self):
        for build in BUILDS:
            name = os.path.basename(PROGRAMS[build])
            for option in ("--help", "--version"):
                with self.subTest(build=build, option=option):
                    code, output = self.run_in_terminal(build, option)
                    self.assertEqual(code, 0, output)
                    self.assertNotIn(b"\x1b", output)  # no screen, mode or cursor sequence
                    self.assertFalse(os.path.exists(self.sound_file), "the sound device was opened")
                    text = output.decode().replace("\r\n", "\n")
                    if option == "--version":
                        self.assertRegex(text, r"^%s [0-9]+\.[0-9]+\.[0-9]+\nCopyright \(C\) 2026 the Staverly authors\n"
                                               r"License MIT: <https://opensource.org/licenses/MIT>\n" % name)
                    else:
                        self.assertTrue(text.startswith("Usage: %s [OPTION] [SONG.sng]\n" % name), text)

    def test_answers_go_to_standard_output_and_refusals_to_standard_error(self):
        for build in BUILDS:
            name = os.path.basename(PROGRAMS[build])
            for args, code, stream in ((["--version"], 0, "stdout"), (["--help"], 0, "stdout"),
                                       (["--verbose"], 64, "stderr"), (["a.sng", "b.sng"], 64, "stderr"),
                                       (["--\x1b[2J"], 64, "stderr")):
                with self.subTest(build=build, args=args):
                    # No display at all: the graphics build must not try to open its window.
                    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
                    env.update(self.env)
                    proc = subprocess.run([PROGRAMS[build], *args], cwd=self.work, env=env,
                                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                          timeout=TIMEOUT)
                    self.assertEqual(proc.returncode, code, proc.stderr)
                    used, unused = (proc.stdout, proc.stderr) if stream == "stdout" else (proc.stderr, proc.stdout)
                    self.assertEqual(unused, "")
                    self.assertNotEqual(used, "")
                    if code == 64:
                        lines = used.splitlines()
                        self.assertEqual(len(lines), 2, used)
                        self.assertTrue(lines[0].startswith(name + ": "), used)
                        self.assertIn(args[0].replace("\x1b", "\\x1b"), lines[0])
                        self.assertEqual(lines[1], "Try '%s --help' for more information." % name)
                    self.assertFalse(os.path.exists(self.sound_file))

    def test_an_answer_that_cannot_be_written_is_told_and_fails(self):
        for build in BUILDS:
            name = os.path.basename(PROGRAMS[build])
            for option in ("--help", "--version", "--recover"):
                with self.subTest(build=build, option=option), open("/dev/full", "w") as full:
                    env = dict(os.environ, XDG_STATE_HOME=self.work, **self.env)
                    os.makedirs(os.path.join(self.work, "staverly"), mode=0o700, exist_ok=True)
                    with open(os.path.join(self.work, "staverly", "recovered-20260101-120000.sng"), "wb") as kept:
                        kept.write(b"\x06\x01\x3c\x00")
                    proc = subprocess.run([PROGRAMS[build], option], cwd=self.work, env=env, stdin=subprocess.DEVNULL,
                                          stdout=full, stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)
                    self.assertEqual((proc.returncode, proc.stderr),
                                     (73, "%s: standard output: No space left on device\n" % name))

    def test_a_song_that_cannot_be_opened_is_told_before_the_screen_is_taken(self):
        with open(os.path.join(self.work, "theme.mid"), "wb") as f:
            f.write(b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60")
        os.mkdir(os.path.join(self.work, "folder.sng"))
        os.mkfifo(os.path.join(self.work, "pipe.sng"))  # would never end: refused unopened
        cases = (("missing.sng", 66, "missing.sng: No such file or directory"),
                 ("folder.sng", 66, "folder.sng: Is a directory"),
                 ("pipe.sng", 66, "pipe.sng: not a regular file"),
                 ("theme.mid", 65, "theme.mid: not a song but a MIDI file"),
                 # A name that would retitle and clear the terminal is shown, not obeyed.
                 ("\x1b]0;x\x07\x1b[2Jgone.sng", 66, "\\x1b]0;x\\x07\\x1b[2Jgone.sng: No such file or directory"))
        for build in BUILDS:
            name = os.path.basename(PROGRAMS[build])
            for path, code, message in cases:
                with self.subTest(build=build, path=path):
                    status, output = self.run_in_terminal(build, path)
                    self.assertEqual(status, code, output)
                    self.assertNotIn(b"\x1b", output)  # no screen, mode or cursor sequence
                    text = output.decode().replace("\r\n", "\n")
                    self.assertTrue(text.startswith("%s: %s" % (name, message)), text)
                    self.assertFalse(os.path.exists(self.sound_file), "the sound device was opened")


if __name__ == "__main__":
    run_tests()
