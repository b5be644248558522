#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The `staverly` command whatever its inputs hold: a song longer than a song
holds is cut and said to be, counted over the whole file; text from outside
(titles, names, messages that quote a file) never reaches the terminal as a
command to it; every score written is one a reader takes (xmllint for
MusicXML), and one that would grow without bound is refused."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from harness import PROGRAMS, read, run_tests, write


def song_bytes(notes):
    return b"".join(struct.pack("<HH", hz, ticks) for hz, ticks in notes)


def staverly(*args, cwd=None):
    environment = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.run([PROGRAMS["staverly"]] + list(args), cwd=cwd, env=environment, capture_output=True, timeout=300)


def sparse_song(path, size):
    """A song file of `size` bytes of entries (0 Hz, 0 ticks) that takes no room on the disk."""
    with open(path, "wb") as f:
        f.truncate(size)


class KeptTest(unittest.TestCase):
    def test_every_command_says_kept_n_of_m_counted_over_the_whole_file(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "long.sng"), song_bytes([(440, 5), (30000, 5)] * 2500))
            sparse_song(os.path.join(work, "20mb.sng"), 20 << 20)
            sparse_song(os.path.join(work, "70mb.sng"), 70 << 20)  # beyond what is read of a file
            # Played legato, each PLAY note is one entry.
            write(os.path.join(work, "long.txt"), b"T255 L64 ML " + b"C D " * 2600)
            # A fault past the notes kept loses none of them; the rest is then not counted.
            write(os.path.join(work, "fault.txt"), b"T255 L64 ML " + b"C D " * 2600 + b"H")
            # The sparse songs' entries are empty, which play no sound.
            cases = [
                ("long.sng", 5000, ("--to", "0")),
                ("20mb.sng", 5 << 20, ()),
                ("70mb.sng", 70 << 18, ()),
                ("long.txt", 5200, ("--to", "0")),
                ("fault.txt", "more than 4095", ("--to", "0")),
            ]
            for name, entries, first in cases:
                kept = "kept 4095 of %s entries (a song holds 4095)" % entries
                result = staverly("info", name, cwd=work)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(kept + "; the figures above are of those kept\n", result.stdout.decode(), name)
                for args in (("export", name, "out.mid", "--force"), ("import", name, "out.sng", "--force"),
                             ("play", name) + first):
                    if args[0] == "import" and name.endswith(".sng"):
                        continue  # a song file is not imported
                    result = staverly(*args, cwd=work)
                    self.assertEqual(result.returncode, 0, (args, result.stderr))
                    self.assertIn("staverly: %s: %s\n" % (name, kept), result.stderr.decode(), args)
            self.assertEqual(len(read(os.path.join(work, "out.sng"))), 4095 * 4)

    def test_a_short_song_says_nothing_of_what_is_kept(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "full.sng"), song_bytes([(440, 5)] * 4095))
            for args in (("info", "full.sng"), ("export", "full.sng", "full.mid"), ("play", "full.sng", "--to", "0")):
                result = staverly(*args, cwd=work)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotIn(b"kept", result.stdout + result.stderr, args)


# ESC ]0;...BEL retitles a terminal, ESC [2J clears it, CSI (U+009B) is
# read as ESC [ by some terminals.
ATTACK = b"\x1b]0;owned\x07\x1b[2J\xc2\x9b2J"
SHOWN = "\\x1b]0;owned\\x07\\x1b[2J\\xc2\\x9b2J"


def raw_controls(output):
    return [b for b in output if (b < 0x20 and b != 0x0A) or b == 0x7F]


class OutsideTextTest(unittest.TestCase):
    def test_titles_names_and_quoted_input_are_printed_with_control_characters_escaped(self):
        with tempfile.TemporaryDirectory() as work:
            tune = b"X:1\nT:" + ATTACK + b"\nM:4/4\nL:1/4\nK:C\nV:" + ATTACK + b"\nCDEF|\n"
            write(os.path.join(work, "tune.abc"), tune)
            write(os.path.join(work, "two.abc"), b"X:1\nT:a\nK:C\nV:1\nC\nV:" + ATTACK + b"\nD\n")
            write(os.path.join(work, "tune.sng"), song_bytes([(440, 60)]))
            cases = [
                (("info", "tune.abc"), 0),
                (("import", "tune.abc", "new.sng"), 0),
                (("import", "two.abc", "two.sng"), 0),
                (("import", "tune.abc", "x.sng", "--tune", ATTACK), 65),
                (("import", "two.abc", "y.sng", "--voice", ATTACK + b"x"), 65),
                (("info", ATTACK + b".sng"), 66),
                (("export", "tune.sng", ATTACK + b".ogx"), 64),
                (("export", "tune.sng", "t.abc", "--meter", ATTACK), 64),
                (("play", "tune.sng", "--fro" + chr(0x1b)), 64),
            ]
            for args, code in cases:
                result = subprocess.run([PROGRAMS["staverly"]] + list(args), cwd=work, capture_output=True, timeout=60,
                                        env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
                output = result.stdout + result.stderr
                self.assertEqual(result.returncode, code, (args, output))
                self.assertEqual(raw_controls(output), [], (args, output))
                self.assertNotIn(b"\xc2\x9b", output, args)
                if args[-1] != "--fro\x1b":
                    self.assertIn(SHOWN, output.decode("utf-8"), args)


def xml_problems(path):
    result = subprocess.run(["xmllint", "--noout", path], capture_output=True, timeout=60)
    return result.returncode, result.stderr.decode(errors="replace")


@unittest.skipUnless(shutil.which("xmllint"), "xmllint (libxml2-utils) is not installed")
class ScoreFilesTest(unittest.TestCase):
    def test_every_score_written_is_well_formed_utf8_whatever_its_title_or_name(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes([(440, 50), (494, 50), (30000, 25), (523, 100)]))
            cases = [
                ("--title", ATTACK + b"\nT:second <&> \xff\xfe"),
                ("--title", b"Caf\xe9 \x01\x7f % 50"),
                (None, b"caf\xe9\x1b[2J\x7f"),
                (None, b"new\nline"),
            ]
            for option, text in cases:
                base = os.path.join(work.encode(), text if option is None else b"score")
                args = [] if option is None else [option.encode(), text]
                for extension in (b".musicxml", b".abc"):
                    out = base + extension
                    result = subprocess.run([PROGRAMS["staverly"], b"export", b"tune.sng", out, b"--force"] + args,
                                            cwd=work, capture_output=True, timeout=60)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    data = read(out)
                    self.assertEqual(data.decode("utf-8", errors="replace").encode(), data, "not UTF-8")
                    self.assertEqual(raw_controls(data.replace(b"\n", b"")), [], data)
                    if extension == b".musicxml":
                        self.assertEqual(xml_problems(out), (0, ""), data)
                    else:
                        lines = data.decode().splitlines()
                        self.assertTrue(lines[1].startswith("T:"), lines)
                        self.assertTrue(lines[2].startswith("M:"), lines)  # the title took one line
                        self.assertNotIn("%", lines[1].replace("\\%", ""), lines)
                        back = staverly("import", out.decode(errors="surrogateescape"), "back.sng", "--force", cwd=work)
                        self.assertEqual(back.returncode, 0, back.stderr)


class ScoreSizeTest(unittest.TestCase):
    def test_a_score_that_would_grow_without_bound_is_refused_before_anything_is_written(self):
        with tempfile.TemporaryDirectory() as work:
            # 100 notes of 65535 ticks: 400 bytes that a meter of 1/64 would tie into a million parts.
            write(os.path.join(work, "long.sng"), song_bytes([(440, 65535)] * 100))
            for out in ("long.musicxml", "long.abc"):
                result = staverly("export", "long.sng", out, "--meter", "1/64", cwd=work)
                self.assertEqual(result.returncode, 73, result.stderr)
                self.assertTrue(result.stderr.decode().startswith(
                    "staverly: %s: too long for a score: it would be written as more than 100000 notes and rests" % out),
                    result.stderr)
                self.assertFalse(os.path.exists(os.path.join(work, out)))
                # Under 4/4 the same song is written.
                self.assertEqual(staverly("export", "long.sng", out, cwd=work).returncode, 0)


if __name__ == "__main__":
    run_tests()
