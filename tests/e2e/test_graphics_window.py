#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""staverly-graphics in a real window on a virtual X display (Xvfb), driven
by real key events (xdotool): a song typed with the function keys and saved,
a song opened from the command line mended in the middle and saved,
the window's shape, leaving from the menu, ending signals at the menu and
during a long song, and a start without the font."""
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest

from harness import PROGRAMS, TIMEOUT, VirtualDisplay, run_tests, wait_until, waiting_out_a_tone


class GraphicsWindowTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="staverly-window-")
        self.x = VirtualDisplay().__enter__()
        # Songs kept from an ending go to the run's own folder, never the user's.
        self.state = os.path.join(self.work, "state")
        self.env = dict(os.environ, DISPLAY=self.x.display, SDL_AUDIODRIVER="dummy", XDG_STATE_HOME=self.state)
        self.env.pop("WAYLAND_DISPLAY", None)
        # The X libraries SDL loads and unloads again keep a little memory to
        # the end, where the leak check can no longer name them; the window's
        # own code is leak-checked by the unit tests.
        asan = self.env.get("ASAN_OPTIONS", "")
        self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"

    def tearDown(self):
        self.x.__exit__(None, None, None)
        shutil.rmtree(self.work, ignore_errors=True)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=TIMEOUT,
                              stdout=subprocess.PIPE, text=True).stdout

    def start(self, program, *args, env=None):
        proc = subprocess.Popen([program, *args], cwd=self.work, env=env or self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.addCleanup(proc.stderr.close)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        # The window is titled as the desktop lists the program.
        window = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Staverly$").split()[0]
        return proc, window

    def keys(self, window, *names):
        self.xdotool("key", "--window", window, "--delay", "20", *names)

    def line(self, window, text):
        if text:
            self.xdotool("type", "--window", window, "--delay", "20", text)
        self.keys(window, "Return")

    def test_a_song_typed_in_the_window_is_saved_and_the_menu_ends_the_program(self):
        proc, window = self.start(PROGRAMS["graphics"])
        geometry = self.xdotool("getwindowgeometry", "--shell", window)
        size = dict(line.split("=") for line in geometry.split())
        self.assertEqual(int(size["WIDTH"]) * 3, int(size["HEIGHT"]) * 4)

        self.keys(window, "1")
        for answer in ("t", "", "4", "4", "9"):  # treble, no octave shift, 4/4, fastest
            self.line(window, answer)
        # A quarter on the bottom line, a quarter a step up, a 32nd there.
        self.keys(window, "F5", "plus", "Up", "plus", "shift+F9", "plus", "q")
        self.keys(window, "3")
        self.line(window, "tune")
        saved = os.path.join(self.work, "tune.sng")
        wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 12, "the song file")
        with open(saved, "rb") as f:
            notes = struct.unpack("<6H", f.read())
        pitches, lengths = notes[0::2], notes[1::2]
        self.assertEqual(pitches, (330, 349, 349))  # E, F, F
        self.assertGreater(lengths[0], 0)
        self.assertEqual(lengths[1], lengths[0])
        self.assertEqual(lengths[2], lengths[0] * 4 // 32)  # the 32nd of the same whole

        self.keys(window, "5")
        self.assertEqual(proc.wait(timeout=TIMEOUT), 0, proc.stderr.read())

    def test_a_song_opened_in_the_window_is_mended_in_the_middle_and_saved(self):
        # The keys that treat the stave as a view of the song, as the window
        # delivers them: the song named on the command line, Left back into
        # it, a note entered over one, D and I, Ctrl+L, Ctrl+S; then Ctrl+O
        # another song, one more note and Ctrl+S to that one.
        quarter = 28  # tempo 9, which the song's lengths suggest
        tune = [(330, quarter), (349, quarter), (392, quarter), (440, quarter)] * 2
        other = [(262, quarter * 2), (294, quarter * 2)]
        path, other_path = os.path.join(self.work, "tune.sng"), os.path.join(self.work, "other.sng")
        for name, entries in ((path, tune), (other_path, other)):
            with open(name, "wb") as f:
                f.write(b"".join(struct.pack("<HH", p, d) for p, d in entries))

        def entries_of(name):
            with open(name, "rb") as f:
                data = f.read()
            return [struct.unpack_from("<HH", data, i) for i in range(0, len(data) // 4 * 4, 4)]

        def saved_as(name, entries):
            wait_until(lambda: entries_of(name) == entries, "%s holding %s" % (name, entries))

        proc, window = self.start(PROGRAMS["graphics"], "tune.sng")
        for answer in ("t", "", "4", "4", ""):
            self.line(window, answer)
        # The mark stands on the last note's row (A, 440 Hz): an eighth in
        # place of entry 4.
        self.keys(window, "Left", "Left", "Left", "Left", "F7", "plus", "ctrl+l", "ctrl+s")
        mended = tune[:4] + [(440, quarter // 2)] + tune[5:]
        saved_as(path, mended)
        # D takes out entry 5, under the mark; I puts the eighth back before it.
        # A song shorter than its file is saved over it only after Y.
        self.keys(window, "d", "ctrl+s")
        self.line(window, "y")
        saved_as(path, mended[:5] + mended[6:])
        self.keys(window, "i", "ctrl+s")
        saved_as(path, mended[:5] + [(440, quarter // 2)] + mended[6:])

        self.keys(window, "ctrl+o")
        self.line(window, "other.sng")
        self.keys(window, "F5", "plus", "ctrl+s")
        saved_as(other_path, other + [(294, quarter)])
        self.keys(window, "q")
        self.keys(window, "5")
        self.assertEqual(proc.wait(timeout=TIMEOUT), 0, proc.stderr.read())

    def test_an_ending_signal_ends_with_its_code_at_the_menu_and_at_once_during_a_song(self):
        # Two notes of three minutes each.
        with open(os.path.join(self.work, "Long.sng"), "wb") as f:
            f.write(struct.pack("<4H", 440, 18000, 494, 18000))
        for sig in (signal.SIGTERM, signal.SIGINT):
            for where in ("menu", "song"):
                with self.subTest(signal=sig.name, where=where):
                    proc, window = self.start(PROGRAMS["graphics"])
                    if where == "song":
                        self.keys(window, "2")
                        self.line(window, "Long")
                        wait_until(lambda: waiting_out_a_tone(proc.pid), "the song playing")
                    proc.send_signal(sig)
                    # A hang check: the song would hold the program for minutes.
                    self.assertEqual(proc.wait(timeout=5), 128 + sig, proc.stderr.read())

    def test_an_ending_signal_keeps_the_unsaved_song(self):
        proc, window = self.start(PROGRAMS["graphics"])
        self.keys(window, "1")
        for answer in ("t", "", "4", "4", "9"):
            self.line(window, answer)
        self.keys(window, "F5", "plus", "Up", "plus", "w")
        # Exported after the notes: once the file is there, both are in the song.
        self.line(window, "probe.txt")
        wait_until(lambda: os.path.exists(os.path.join(self.work, "probe.txt")), "the song exported")
        proc.send_signal(signal.SIGTERM)
        kept = os.path.join(self.state, "staverly")
        self.assertEqual(proc.wait(timeout=TIMEOUT), 128 + signal.SIGTERM)
        names = os.listdir(kept)
        self.assertEqual(len(names), 1, names)
        with open(os.path.join(kept, names[0]), "rb") as f:
            self.assertEqual(f.read(), struct.pack("<4H", 330, 28, 349, 28))
        self.assertIn("staverly-graphics: the unsaved song was kept in " + os.path.join(kept, names[0]),
                      proc.stderr.read())

    def test_started_as_the_desktop_starts_it_songs_go_to_the_music_folder(self):
        # --music-folder, as the desktop entry starts the program: the songs
        # folder is made in the music folder and the program works there; a
        # folder that cannot be made is named, and songs stay where it started.
        for case in ("made", "cannot be made"):
            with self.subTest(case):
                home = os.path.join(self.work, "home-" + case.replace(" ", "-"))
                os.mkdir(home)
                if case == "cannot be made":
                    with open(os.path.join(home, "Music"), "w") as f:
                        f.write("a file where the folder would be")
                env = dict(self.env, HOME=home)
                for name in ("XDG_MUSIC_DIR", "XDG_CONFIG_HOME"):
                    env.pop(name, None)
                proc, window = self.start(PROGRAMS["graphics"], "--music-folder", env=env)
                self.keys(window, "3")
                self.line(window, "tune")
                folder = os.path.join(home, "Music", "Staverly") if case == "made" else self.work
                saved = os.path.join(folder, "tune.sng")
                wait_until(lambda: os.path.exists(saved), "the song in " + folder)
                self.keys(window, "5")
                self.assertEqual(proc.wait(timeout=TIMEOUT), 0)
                said = proc.stderr.read()
                if case == "made":
                    self.assertEqual(said, "")
                    self.assertFalse(os.path.exists(os.path.join(self.work, "tune.sng")))
                else:
                    self.assertIn("staverly-graphics: cannot work in the songs folder %s/Music/Staverly: "
                                  "Not a directory; songs are kept in the current folder" % home, said)
                    os.remove(saved)

    def test_without_the_note_font_the_program_says_so_and_does_not_start(self):
        lonely = os.path.join(self.work, "bin")
        os.mkdir(lonely)
        program = shutil.copy(PROGRAMS["graphics"], lonely)
        proc = subprocess.run([program], cwd=self.work, env=self.env, timeout=TIMEOUT,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(proc.returncode, 1)
        lines = [line for line in proc.stderr.splitlines() if line.startswith("staverly-graphics:")]
        self.assertEqual(len(lines), 1, proc.stderr)
        self.assertIn('"exnotes.fnt"', lines[0])
        self.assertIn("No such file or directory", lines[0])


if __name__ == "__main__":
    run_tests()
