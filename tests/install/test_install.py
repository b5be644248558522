#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The build installed into a prefix of its own (cmake --install --prefix),
then used from there as a user would: every file in its place, the one
version everywhere, manuals that render without warnings, a desktop entry
that validates, and the installed programs running, the graphics build
finding its font in the installed data directory and showing its own title
and icon."""
import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import TIMEOUT, Terminal, VirtualDisplay, wait_until  # noqa: E402

ARGS = None  # --cmake, --build, --source, --version from the command line
EDITORS = ("staverly-text", "staverly-graphics", "staverly-compact")
PROGRAMS = ("staverly",) + EDITORS + ("staverly-tone-probe",)
APPSTREAM_ID = "example.staverly.staverly"
# What every program prints under its release with --version: the holder and
# year of LICENSE and docs/copyright.
VERSION_NOTICE = ("Copyright (C) 2026 the Staverly authors\n"
                  "License MIT: <https://opensource.org/licenses/MIT>\n"
                  "This is free software: you are free to change and redistribute it.\n"
                  "There is NO WARRANTY, to the extent permitted by law.\n")


def release_date():
    """The day of the changelog's newest entry, as the manuals give it."""
    months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
    with open(os.path.join(ARGS.source, "docs", "changelog")) as f:
        signature = next(line for line in f if line.startswith(" -- "))
    day, month, year = re.search(r", (\d+) (\w\w\w) (\d{4}) ", signature).groups()
    return "%s-%02d-%02d" % (year, months.index(month) + 1, int(day))


def icon_pixels(source):
    """The icon's pixels as ARGB numbers, read from its readable form."""
    palette, pixels = {}, []
    with open(source) as f:
        for line in f.read().splitlines():
            if line.startswith(";") or (not line and not pixels):
                continue
            if line.startswith("colour "):
                colour = line[9:]
                palette[line[7]] = 0 if colour == "none" else 0xFF000000 | int(colour, 16)
            else:
                pixels += [palette[c] for c in line]
    return pixels


class InstalledTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="staverly-install-")
        cls.prefix = os.path.join(cls.root, "prefix")
        subprocess.run([ARGS.cmake, "--install", ARGS.build, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL, timeout=TIMEOUT)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def setUp(self):
        # An empty directory to start the programs from: no font, no songs.
        self.work = tempfile.mkdtemp(prefix="work-", dir=self.root)

    def run_installed(self, program, *args, **kwargs):
        return subprocess.run([self.path("bin", program), *args], cwd=self.work, capture_output=True,
                              text=True, timeout=TIMEOUT, stdin=subprocess.DEVNULL, **kwargs)

    def test_every_file_is_in_its_place(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                self.assertTrue(os.access(self.path("bin", program), os.X_OK))
                self.assertTrue(os.path.isfile(self.path("share", "man", "man1", program + ".1.gz")))
        self.assertEqual(os.path.getsize(self.path("share", "staverly", "exnotes.fnt")), 1024)
        # The user's README, short and compressed, not the developers' one.
        self.assertEqual(sorted(os.listdir(self.path("share", "doc", "staverly"))),
                         ["README.gz", "changelog.gz", "copyright"])
        with gzip.open(self.path("share", "doc", "staverly", "README.gz"), "rt") as f:
            readme = f.read()
        self.assertLess(len(readme.splitlines()), 80)
        for words in ("Your first tune", '"[1]  Create a song"', "MIT licence", "Alt+Z"):
            self.assertIn(words, readme)
        self.assertTrue(os.path.isfile(self.path("share", "applications", "staverly-graphics.desktop")))
        self.assertTrue(os.path.isfile(self.path("share", "icons", "hicolor", "scalable", "apps", "staverly.svg")))

    def test_the_programs_manuals_and_changelog_show_the_projects_version(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                proc = self.run_installed(program, "--version")
                # The release, then the copyright and licence as free programs print them.
                self.assertEqual((proc.returncode, proc.stdout, proc.stderr),
                                 (0, "%s %s\n" % (program, ARGS.version) + VERSION_NOTICE, ""))
                with gzip.open(self.path("share", "man", "man1", program + ".1.gz"), "rt") as f:
                    title = next(line for line in f if line.startswith(".TH"))
                # Every manual names this version and the day it was made.
                header = re.match(r'^\.TH \S+ 1 "([^"]*)" "([^"]*)"', title)
                self.assertIsNotNone(header, title)
                self.assertEqual(header.groups(), (release_date(), "staverly " + ARGS.version))
        with gzip.open(self.path("share", "doc", "staverly", "changelog.gz"), "rt") as f:
            self.assertTrue(f.readline().startswith("staverly (%s) " % ARGS.version))

    def test_the_manuals_render_without_warnings_and_hold_every_section(self):
        sections = ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "EXIT STATUS")
        # What each manual must tell: the keys, the files and the environment the program reads.
        tells = {
            "staverly-text": ("YOUR FIRST TUNE", "[1]  Create a song", "EDITOR KEYS", "KEY SUMMARY", "Alt+Z",
                              "FILES", "NAME.sng", "TERM", "ESCDELAY", "SDL_AUDIODRIVER"),
            "staverly-compact": ("EDITOR KEYS", "FILES", "NAME.sng", "TERM", "ESCDELAY", "SDL_AUDIODRIVER"),
            "staverly-graphics": ("EDITOR KEYS", "FILES", "NAME.sng", "exnotes.fnt", "SDL_VIDEODRIVER",
                                  "SDL_AUDIODRIVER"),
            "staverly-tone-probe": ("SDL_AUDIODRIVER", "EXAMPLES"),
            "staverly": (),
        }
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANROFFSEQ="")
        for program in PROGRAMS:
            with self.subTest(program=program):
                page = self.path("share", "man", "man1", program + ".1.gz")
                # As lintian renders manuals to find their faults.
                proc = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                                      env=env, capture_output=True, timeout=TIMEOUT)
                self.assertEqual(proc.returncode, 0)
                self.assertEqual(proc.stderr.decode(), "")
                text = subprocess.run(["man", "-l", page], env=env, capture_output=True, text=True,
                                      timeout=TIMEOUT).stdout
                for heading in sections:
                    self.assertRegex(text, r"(?m)^%s$" % heading)
                for word in tells[program]:
                    self.assertIn(word, text)

    def test_the_desktop_entry_validates_and_names_what_is_installed(self):
        entry = self.path("share", "applications", "staverly-graphics.desktop")
        if shutil.which("desktop-file-validate") is None:
            self.skipTest("desktop-file-validate is not installed (desktop-file-utils)")
        proc = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual((proc.returncode, proc.stdout + proc.stderr), (0, ""))
        with open(entry) as f:
            fields = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        self.assertEqual(fields["Categories"], "AudioVideo;Audio;Music;")
        # It opens the program in the songs folder, and says so.
        self.assertEqual(fields["Exec"], "staverly-graphics --music-folder")
        self.assertIn("Music/Staverly", fields["Comment"])
        self.assertTrue(os.access(self.path("bin", fields["Exec"].split()[0]), os.X_OK))
        self.assertTrue(os.path.isfile(self.path("share", "icons", "hicolor", "scalable", "apps",
                                                 fields["Icon"] + ".svg")))

    def test_the_appstream_metadata_validates_and_names_the_desktop_entry(self):
        metainfo = self.path("share", "metainfo", APPSTREAM_ID + ".metainfo.xml")
        with open(metainfo) as f:
            text = f.read()
        self.assertIn("<id>%s</id>" % APPSTREAM_ID, text)
        self.assertIn('<launchable type="desktop-id">staverly-graphics.desktop</launchable>', text)
        self.assertIn('<release version="%s" date="%s"/>' % (ARGS.version, release_date()), text)
        self.assertIn("<project_license>MIT</project_license>", text)
        if shutil.which("appstreamcli") is None:
            self.skipTest("appstreamcli is not installed (appstream)")
        proc = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo],
                              capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        # Nothing above information: no warning, no error, no pedantic note.
        self.assertNotRegex(proc.stdout, r"(?m)^[EWP]: ", proc.stdout)

    def test_the_installed_programs_carry_no_compiler_comment(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                sections = subprocess.run(["readelf", "-S", "--wide", self.path("bin", program)],
                                          capture_output=True, text=True, check=True, timeout=TIMEOUT).stdout
                self.assertIn(".text", sections)
                self.assertNotIn(".comment", sections)

    def test_the_text_builds_run_from_the_prefix(self):
        for program in ("staverly-text", "staverly-compact"):
            with self.subTest(program=program):
                with Terminal(self.path("bin", program), cwd=self.work) as t:
                    t.wait_text(17, 30, "Enter your choice: ")
                    t.type("5")
                    self.assertEqual(t.wait_exit(), 0)
                    self.assertEqual(t.modes(), t.modes_before)

    def test_an_unknown_option_is_refused_by_every_program(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                proc = self.run_installed(program, "--no-such-option")
                self.assertEqual(proc.returncode, 64)
                self.assertEqual(proc.stdout, "")
                self.assertEqual(proc.stderr.splitlines(),
                                 ["%s: unknown option '--no-such-option'" % program,
                                  "Try '%s --help' for more information." % program])

    def test_every_program_takes_h_and_words_its_help_alike(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                short = self.run_installed(program, "-h")
                long = self.run_installed(program, "--help")
                self.assertEqual((short.returncode, short.stderr), (0, ""))
                self.assertEqual(short.stdout, long.stdout)
                self.assertRegex(short.stdout, r"(?m)^\s+-h, --help\s+show this help and exit$")
                self.assertRegex(short.stdout, r"(?m)^\s+--version\s+show the .*version and exit$")
                self.assertNotIn(" and end\n", short.stdout)

    def test_the_graphics_build_finds_the_installed_font_and_shows_its_title_and_icon(self):
        # Neither the directory it starts from nor its own holds a font.
        self.assertFalse(os.path.exists(os.path.join(self.work, "exnotes.fnt")))
        self.assertFalse(os.path.exists(self.path("bin", "exnotes.fnt")))
        with VirtualDisplay() as x:
            env = dict(os.environ, DISPLAY=x.display, SDL_AUDIODRIVER="dummy")
            env.pop("WAYLAND_DISPLAY", None)
            env.pop("SDL_VIDEODRIVER", None)
            # The X libraries SDL loads keep a little memory to the end.
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
            proc = subprocess.Popen([self.path("bin", "staverly-graphics")], cwd=self.work, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            self.addCleanup(proc.stderr.close)
            self.addCleanup(lambda: proc.poll() is None and proc.kill())

            def xtool(*args):
                return subprocess.run(args, env=env, check=True, timeout=TIMEOUT, capture_output=True,
                                      text=True).stdout

            found = []

            def window_shown():
                if proc.poll() is not None:
                    raise AssertionError("the program ended: " + proc.stderr.read())
                found[:] = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                           "^Staverly$"], env=env,
                                          capture_output=True, text=True, timeout=TIMEOUT).stdout.split()
                return bool(found)

            wait_until(window_shown, "the window")
            window = found[0]
            properties = xtool("xprop", "-id", window, "WM_NAME", "WM_CLASS")
            self.assertIn('WM_NAME(STRING) = "Staverly"', properties)
            # The desktop entry's StartupWMClass ties the window to the entry.
            self.assertIn('WM_CLASS(STRING) = "staverly-graphics", "staverly-graphics"', properties)
            icon = xtool("xprop", "-id", window, "-f", "_NET_WM_ICON", "32c", "=$0+\n", "_NET_WM_ICON")
            numbers = [int(n) for n in icon.split("=", 1)[1].split(",")]
            expected = icon_pixels(os.path.join(ARGS.source, "assets", "icon.txt"))
            self.assertEqual(numbers[:2], [32, 32])
            self.assertEqual(numbers[2:], expected)

            xtool("xdotool", "key", "--window", window, "5")
            self.assertEqual(proc.wait(timeout=TIMEOUT), 0, proc.stderr.read())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for name in ("cmake", "build", "source", "version"):
        parser.add_argument("--" + name, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
