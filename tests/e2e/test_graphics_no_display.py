#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""staverly-graphics without any display: its own message is the first line
on standard error, whatever the display libraries under it say while it
looks for a display (their lines come after it), and it ends with code 1."""
import os
import subprocess
import tempfile
import unittest

from harness import PROGRAMS, TIMEOUT, run_tests


class NoDisplayTest(unittest.TestCase):
    def test_its_own_message_comes_first(self):
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
        base["SDL_AUDIODRIVER"] = "dummy"
        with tempfile.TemporaryDirectory() as runtime:
            # Without a runtime folder the Wayland library complains before
            # anything else can be said; with one it says nothing.
            for name, env in (("no runtime folder", base), ("a runtime folder", dict(base, XDG_RUNTIME_DIR=runtime))):
                with self.subTest(name):
                    proc = subprocess.run([PROGRAMS["graphics"]], env=env, stdin=subprocess.DEVNULL,
                                          capture_output=True, text=True, timeout=TIMEOUT, cwd=runtime)
                    self.assertEqual(proc.returncode, 1, proc.stderr)
                    self.assertEqual(proc.stdout, "")
                    lines = proc.stderr.splitlines()
                    self.assertEqual(lines[0], "staverly-graphics: cannot open a window: "
                                               "no X11 or Wayland display could be reached", proc.stderr)
                    for line in lines[1:]:
                        self.assertTrue(line.startswith("  "), proc.stderr)


if __name__ == "__main__":
    run_tests()
