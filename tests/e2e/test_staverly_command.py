#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The `staverly` command: songs exported and imported through real files,
a MIDI file written by another program (mido) imported, the sound of an
exported WAV compared sample for sample with what SDL's disk driver records
when staverly-text and `staverly play` play the same song, and `play` on a
terminal: its status line, and Ctrl-C or SIGTERM stopping it at once."""
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import wave

import mido

from harness import PROGRAMS, Terminal, read, run_tests, write
from recording import read_samples

REST = 30000
END_MARK = 6682  # the song's end mark: playback stops there
# The pitches the editor gives the notes of its tables (treble clef, and the
# bass clef below the treble's lowest G), octave shift none.
TABLE_PITCHES = [62, 65, 69, 73, 78, 82, 87, 93, 98, 104, 110, 117, 123, 131, 138, 147, 155, 165, 175, 185,
                 196, 208, 220, 233, 247, 262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494,
                 524, 556, 588, 624, 660, 700, 742, 784, 832, 880, 934, 988, 1048, 1112, 1176]
TEMPO_TABLE = [100, 96, 88, 80, 72, 60, 52, 44, 36, 28]


def song_bytes(notes):
    return b"".join(struct.pack("<HH", hz, ticks) for hz, ticks in notes)


def song_notes(data):
    return [struct.unpack_from("<HH", data, i) for i in range(0, len(data) - 3, 4)]


def staverly(*args, cwd=None, env=None, stdin=None):
    environment = dict(os.environ, SDL_AUDIODRIVER="dummy")
    environment.update(env or {})
    return subprocess.run([PROGRAMS["staverly"]] + list(args), cwd=cwd, env=environment, input=stdin,
                          capture_output=True, timeout=120)


def wav_samples(path):
    with wave.open(path, "rb") as w:
        assert (w.getframerate(), w.getnchannels(), w.getsampwidth()) == (48000, 1, 2)
        data = w.readframes(w.getnframes())
    return list(struct.unpack("<%dh" % (len(data) // 2), data))


class FilesTest(unittest.TestCase):
    def test_sng_to_mid_to_sng_is_byte_for_byte(self):
        rng = random.Random(14)
        notes = [(REST, 240), (REST, 1)]
        for _ in range(300):
            hz = rng.choice([REST, rng.randint(21, 12000)])
            notes.append((REST if hz == END_MARK else hz, rng.choice([1, 2, 7, 60, 127, 128, 16384, 65535, rng.randint(1, 65535)])))
        notes.append((REST, 65535))
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes(notes))
            self.assertEqual(staverly("export", "tune.sng", "tune.mid", cwd=work).returncode, 0)
            result = staverly("import", "tune.mid", "back.sng", cwd=work)
            self.assertEqual(result.returncode, 0, result.stderr)
            rests = sum(1 for hz, _ in notes if hz == REST)
            # The song's own MIDI file keeps the editors' tempo 5.
            self.assertEqual(result.stderr.decode(), "staverly: tune.mid: track 1, channel 1: %d notes, %d rests\n"
                             "staverly: tune.mid: 100 quarter notes a minute at the first note, nearest tempo 5 "
                             "(100 beats a minute at 4 beats a whole note)\n" % (len(notes) - rests, rests))
            self.assertEqual(read(os.path.join(work, "back.sng")), song_bytes(notes))

    def test_sng_to_play_to_sng_keeps_pitches_and_every_length_within_a_tick(self):
        rng = random.Random(41)
        whole = 4 * TEMPO_TABLE[5]
        notes = []
        for _ in range(200):
            if rng.random() < 0.05:
                whole = rng.randint(1, 20) * rng.choice(TEMPO_TABLE)
            value = max(whole >> rng.randint(0, 5), 2)
            ticks = value + value // 2 if rng.random() < 0.3 else value
            # A PLAY string sounds as the PC does, from O0 C at 65 Hz up.
            notes.append((REST if rng.random() < 0.15 else rng.choice([hz for hz in TABLE_PITCHES if hz >= 65]), ticks))
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes(notes))
            to_stdout = staverly("export", "tune.sng", "-", cwd=work)
            self.assertEqual(to_stdout.returncode, 0)
            self.assertEqual(staverly("export", "tune.sng", "tune.MML", cwd=work).returncode, 0)
            self.assertEqual(read(os.path.join(work, "tune.MML")), to_stdout.stdout)
            self.assertRegex(to_stdout.stdout.decode(), r"^T\d+L\d+ML")
            # Standard input as well as a file.
            result = staverly("import", "-", "back.sng", cwd=work, stdin=to_stdout.stdout)
            self.assertEqual(result.returncode, 0, result.stderr)
            back = song_notes(read(os.path.join(work, "back.sng")))
        self.assertEqual([hz for hz, _ in back], [hz for hz, _ in notes])
        total, back_total = 0, 0
        for (hz, ticks), (_, back_ticks) in zip(notes, back):
            total += ticks
            back_total += back_ticks
            self.assertLessEqual(abs(back_ticks - ticks), 1)
            self.assertLessEqual(abs(back_total - total), 1)

    def test_a_midi_file_written_by_mido_imports_to_its_notes(self):
        # Format 1 at 96 ticks a quarter: a tempo track that halves the tempo
        # after two quarters, a melody on channel 3 with a chord, a bent note
        # and a gap, and a bass line of fewer notes on channel 1.
        midi = mido.MidiFile(type=1, ticks_per_beat=96)
        tempo = mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=500000, time=0),
                                mido.MetaMessage("set_tempo", tempo=1000000, time=192)])
        melody = mido.MidiTrack([
            mido.Message("program_change", channel=2, program=80, time=0),
            mido.Message("note_on", channel=2, note=60, velocity=90, time=0),    # C4, a quarter at 120
            mido.Message("note_off", channel=2, note=60, velocity=0, time=96),
            mido.Message("note_on", channel=2, note=64, velocity=90, time=0),    # E4 under...
            mido.Message("note_on", channel=2, note=67, velocity=90, time=0),    # ...G4: G4 sounds
            mido.Message("note_off", channel=2, note=67, velocity=0, time=96),   # then E4, at 60 a quarter
            mido.Message("note_off", channel=2, note=64, velocity=0, time=48),
            mido.Message("pitchwheel", channel=2, pitch=4096, time=48),          # a gap, then A4 bent a semitone up
            mido.Message("note_on", channel=2, note=69, velocity=90, time=0),
            mido.Message("note_on", channel=2, note=69, velocity=0, time=96),
        ])
        bass = mido.MidiTrack([
            mido.Message("note_on", channel=0, note=36, velocity=80, time=0),
            mido.Message("note_off", channel=0, note=36, velocity=0, time=384),
        ])
        midi.tracks.extend([tempo, melody, bass])
        with tempfile.TemporaryDirectory() as work:
            midi.save(os.path.join(work, "made.mid"))
            result = staverly("import", "made.mid", "made.sng", cwd=work)
            self.assertEqual(result.returncode, 0, result.stderr)
            # The tempo named is the one the first note starts under, not the halved one after it.
            self.assertEqual(result.stderr.decode(), "staverly: made.mid: track 2, channel 3: 4 notes, 1 rest\n"
                             "staverly: made.mid: also in the file: track 3, channel 1 (1 note); --track and --channel choose\n"
                             "staverly: made.mid: 120 quarter notes a minute at the first note, nearest tempo 6 "
                             "(115 beats a minute at 4 beats a whole note)\n")
            self.assertEqual(song_notes(read(os.path.join(work, "made.sng"))),
                             [(262, 50), (392, 50), (330, 50), (REST, 50), (466, 100)])
            # The bass line when asked for, an octave up.
            result = staverly("import", "made.mid", "bass.sng", "--channel", "1", "--transpose", "12", cwd=work)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(song_notes(read(os.path.join(work, "bass.sng"))), [(131, 300)])

    def test_more_notes_than_a_song_holds_keeps_4095_and_says_so(self):
        # 5000 notes, each followed by the rest of its silent eighth where
        # that rounds to a tick: 5882 entries.
        with tempfile.TemporaryDirectory() as work:
            result = staverly("import", "-", "long.sng", cwd=work, stdin=b"T255 L64 " + b"C D " * 2500)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr.decode(), "staverly: -: kept 4095 of 5882 entries (a song holds 4095)\n")
            self.assertEqual(len(read(os.path.join(work, "long.sng"))), 4095 * 4)

    def test_errors_name_the_file_and_the_reason_with_sysexits_codes(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes([(440, 60), (REST, 30)]))
            write(os.path.join(work, "kept.sng"), b"kept")
            write(os.path.join(work, "bad.mid"), b"MThd\x00\x00\x00\x06\x00\x02\x00\x01\x00\x60")
            write(os.path.join(work, "bad.txt"), b"T120 C H")
            cases = [
                ((), 64, "staverly: a command is needed: play, export, import or info"),
                (("play", "tune.sng", "--from", "5"), 64, "staverly: tune.sng: --from 5: the song plays 2 notes (0 to 1)"),
                (("export", "tune.sng", "tune.mp3"), 64, "staverly: tune.mp3: the name must end in .wav, .flac, .ogg, .mid, .midi, .txt, .mml, .abc, .musicxml or .xml (or be -)"),
                (("info", "none.sng"), 66, "staverly: none.sng: No such file or directory"),
                (("export", ".", "x.wav"), 66, "staverly: .: Is a directory"),
                (("export", "tune.sng", "no/dir.wav"), 73, "staverly: no/dir.wav: No such file or directory"),
                (("import", "bad.mid", "new.sng"), 65, "staverly: bad.mid: format 2 (only formats 0 and 1 are read)"),
                (("import", "bad.txt", "new.sng"), 65, "staverly: bad.txt: unexpected 'H' at line 1, column 8"),
                (("import", "none.mid", "new.sng"), 66, "staverly: none.mid: No such file or directory"),
                (("import", "bad.txt", "kept.sng"), 73, "staverly: kept.sng: already exists (--force replaces it)"),
            ]
            for args, code, message in cases:
                result = staverly(*args, cwd=work)
                self.assertEqual(result.returncode, code, args)
                self.assertEqual(result.stderr.decode().splitlines()[0], message, args)
                self.assertEqual(result.stdout, b"", args)
            self.assertEqual(read(os.path.join(work, "kept.sng")), b"kept")
            write(os.path.join(work, "good.txt"), b"ML O2 A")
            self.assertEqual(staverly("import", "good.txt", "kept.sng", "--force", cwd=work).returncode, 0)
            self.assertEqual(read(os.path.join(work, "kept.sng")), song_bytes([(440, 50)]))
            # Nothing was left half-written.
            self.assertEqual(sorted(os.listdir(work)), ["bad.mid", "bad.txt", "good.txt", "kept.sng", "tune.sng"])

    def test_info_help_version_and_the_manual(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes([(330, 60), (REST, 30), (700, 15), (END_MARK, 1), (440, 5)]))
            result = staverly("info", "tune.sng", "--notes", cwd=work)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.decode().splitlines(), [
            "tune.sng: 2 notes, 1 rest, 0:01.05 (105 ticks)",
            "lowest E4 (330 Hz), highest F5 (700 Hz)",
            "playback stops at entry 3 (pitch 6682); 2 entries after it not played",
            "on the stave: treble clef, 4 beats a whole note, tempo 5 (100 beats a minute, as the lengths suggest)",
            "index     Hz  note             ticks        ms  on the stave",
            "    0    330  E4 +2 cents         60       600  quarter",
            "    1  30000  rest                30       300  eighth rest",
            "    2    700  F5 +4 cents         15       150  16th",
            "    3   6682  G#8 +10 cents        1        10  32nd, no key makes it",
            "    4    440  A4                   5        50  32nd, no key makes it",
        ])
        # Under another set-up the same entries read otherwise.
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes([(165, 60), (98, 60)]))
            lines = staverly("info", "tune.sng", "--notes", "--clef", "bass", "--beats", "2", "--tempo", "5",
                             cwd=work).stdout.decode().splitlines()
        self.assertEqual(lines[-3:], ["on the stave: bass clef, 2 beats a whole note, tempo 5 (100 beats a minute)",
                                      "index     Hz  note             ticks        ms  on the stave",
                                      "    0    165  E3 +2 cents         60       600  half",
                                      "    1     98  G2                  60       600  half"][-3:])
        version = staverly("--version")
        self.assertRegex(version.stdout.decode(), r"^staverly \d+\.\d+\.\d+\nCopyright \(C\) 2026 the Staverly authors\n"
                                                  r"License MIT: <https://opensource.org/licenses/MIT>\n")
        help_text = staverly("--help").stdout.decode()
        # The manual as the build fills it in (version and date), beside the programs.
        manual_path = os.path.join(os.path.dirname(PROGRAMS["staverly"]), "man", "staverly.1")
        manual = read(manual_path).decode()
        for word in sorted(set(re.findall(r"--[a-z]+", help_text)) | {"play", "export", "import", "info"}):
            self.assertIn(word.replace("-", r"\-"), manual, "the manual page lacks " + word)
        rendered = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", manual_path], capture_output=True, text=True)
        self.assertEqual(rendered.stderr, "")


# A tune with what tests the synthesiser: a rest first, pitches that join,
# a note too short to settle, a high note, rests between and at the end.
TUNE = [(REST, 7), (330, 20), (330, 13), (524, 3), (REST, 12), (1048, 9), (2093, 11), (REST, 4), (196, 25),
        (700, 1), (REST, 5)]


def aligned(test, recording, exported):
    """The recording is the exported sound with silence around it."""
    first_sound = next(i for i, s in enumerate(exported) if s != 0)
    first_heard = next(i for i, s in enumerate(recording) if s != 0)
    start = first_heard - first_sound
    test.assertGreaterEqual(start, 0)
    heard = list(recording[start:start + len(exported)])
    test.assertEqual(len(heard), len(exported))
    differ = next((i for i, (a, b) in enumerate(zip(heard, exported)) if a != b), None)
    test.assertIsNone(differ, "first differs at frame %s of %d" % (differ, len(exported)))
    test.assertFalse(any(recording[:start]) or any(recording[start + len(exported):]), "sound outside the song")


class SoundTest(unittest.TestCase):
    # The disk driver takes a buffer each 40 ms instead of each 10.7 ms:
    # slower than the song, so the speaker is never late with the next tone
    # on a busy machine, and the frames are the same.
    SLOW_DISK = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIODELAY": "40"}

    def test_exported_wav_is_what_staverly_text_plays_sample_for_sample(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes(TUNE))
            self.assertEqual(staverly("export", "tune.sng", "tune.wav", cwd=work).returncode, 0)
            exported = wav_samples(os.path.join(work, "tune.wav"))
            self.assertEqual(len(exported), sum(t for _, t in TUNE) * 480 + 104)

            recording = os.path.join(work, "played.raw")
            env = dict(self.SLOW_DISK, SDL_DISKAUDIOFILE=recording)
            with Terminal("text", env=env, cwd=work) as t:
                t.wait_text(17, 30, "Enter your choice: ")
                t.wait_idle()
                t.type("2")
                t.answer(22, "Enter song: ", "tune")
                t.wait_idle(timeout=60)
                t.press("Enter")
                t.wait_text(17, 30, "Enter your choice: ")
                t.wait_idle()
                t.type("5")
                self.assertEqual(t.wait_exit(timeout=60), 0)
            aligned(self, read_samples(recording), exported)

    def test_play_without_a_terminal_prints_nothing_and_sounds_as_exported(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes(TUNE))
            self.assertEqual(staverly("export", "tune.sng", "part.wav", "--from", "1", "--to", "8", cwd=work).returncode, 0)
            recording = os.path.join(work, "played.raw")
            result = staverly("play", "tune.sng", "--from", "1", "--to", "8", cwd=work,
                              env=dict(self.SLOW_DISK, SDL_DISKAUDIOFILE=recording))
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
            exported = wav_samples(os.path.join(work, "part.wav"))
            self.assertEqual(len(exported), sum(t for _, t in TUNE[1:9]) * 480 + 104)
            aligned(self, read_samples(recording), exported)


class PlayTerminalTest(unittest.TestCase):
    def play(self, work, *args):
        write(os.path.join(work, "long.sng"), song_bytes([(440, 100), (REST, 50), (880, 6000)]))
        return Terminal(PROGRAMS["staverly"], cwd=work, args=("play", "long.sng") + args)

    def test_status_line_at_most_ten_times_a_second_and_ctrl_c_stops_at_once(self):
        started = time.monotonic()  # before the program: the time it has had is less than counted
        with tempfile.TemporaryDirectory() as work, self.play(work) as t:
            t.wait_for(lambda: "note 2 of 3  A5 880 Hz" in t.row_text(0), timeout=30)
            self.assertRegex(t.row_text(0), r"^0:0\d\.\d\d / 1:01\.50  note 2 of 3  A5 880 Hz$")
            t.wait_for(lambda: t.row_text(0).startswith("0:02"), timeout=30)
            t.pump(0.3)
            redraws = t.output.count(b"\r")
            playing = time.monotonic() - started
            t.send(b"\x03")  # Ctrl-C, as the terminal sends it
            stop_asked = time.monotonic()
            self.assertEqual(t.wait_exit(timeout=10), 128 + signal.SIGINT)
            self.assertLess(time.monotonic() - stop_asked, 2.0)
            self.assertGreater(redraws, 5)
            self.assertLessEqual(redraws, playing * 10 + 1)
            self.assertEqual(t.row_text(0), "", t.dump())
            self.assertEqual(t.cursor(), (0, 0))
            self.assertEqual(t.modes(), t.modes_before)

    def test_sigterm_ends_a_loop_and_leaves_the_line_clean(self):
        with tempfile.TemporaryDirectory() as work, self.play(work, "--loop", "--from", "0", "--to", "1") as t:
            # Two notes again and again: the second pass shows the first note again.
            t.wait_for(lambda: "note 1 of 2" in t.row_text(0), timeout=30)
            t.wait_for(lambda: "note 0 of 2" in t.row_text(0), timeout=30)
            t.signal(signal.SIGTERM)
            self.assertEqual(t.wait_exit(timeout=10), 128 + signal.SIGTERM)
            self.assertEqual(t.row_text(0), "", t.dump())
            self.assertEqual(t.cursor(), (0, 0))


def made_midi(work):
    """A MIDI file another program wrote: format 1, a tempo track and a
    melody of three notes with a gap."""
    midi = mido.MidiFile(type=1, ticks_per_beat=96)
    midi.tracks.append(mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=500000, time=0)]))
    midi.tracks.append(mido.MidiTrack([
        mido.Message("note_on", note=69, velocity=90, time=0), mido.Message("note_off", note=69, time=96),
        mido.Message("note_on", note=72, velocity=90, time=48), mido.Message("note_off", note=72, time=96),
        mido.Message("note_on", note=76, velocity=90, time=0), mido.Message("note_off", note=76, time=192),
    ]))
    path = os.path.join(work, "theme.mid")
    midi.save(path)
    return path


THEME_NOTES = [(440, 50), (REST, 25), (523, 50), (659, 100)]
# The same through a PLAY string: its notes sound at the editor's pitches.
THEME_PLAYED = [(440, 50), (REST, 25), (524, 50), (660, 100)]


class InputsAndOutputsTest(unittest.TestCase):
    """No command writes over what it reads; a file is read as what it is."""

    def test_no_command_writes_over_its_own_input_by_any_name(self):
        with tempfile.TemporaryDirectory() as work:
            made_midi(work)
            write(os.path.join(work, "theme.txt"), b"T120 O3 A B > C\n")
            write(os.path.join(work, "tune.sng"), song_bytes(TUNE))
            os.symlink("theme.mid", os.path.join(work, "link.mid"))
            os.link(os.path.join(work, "theme.mid"), os.path.join(work, "hard.mid"))
            os.mkdir(os.path.join(work, "sub"))
            before = {name: read(os.path.join(work, name)) for name in ("theme.mid", "theme.txt", "tune.sng")}
            cases = [
                ("export", "theme.mid", "theme.mid"),
                ("export", "theme.mid", "link.mid"),       # through a link
                ("export", "link.mid", "theme.mid"),
                ("export", "hard.mid", "theme.mid"),       # another name of the same file
                ("export", "THEME.MID", "theme.mid"),      # found by the letter case it has
                ("export", "theme.txt", "sub/../theme.txt"),
                ("export", "theme.txt", os.path.join(work, "theme.txt")),
                ("import", "theme.txt", "theme.txt"),
                ("import", "theme.mid", "./theme.mid"),
            ]
            for args in cases:
                for force in ((), ("--force",)):
                    result = staverly(*(args + force), cwd=work)
                    self.assertEqual((result.returncode, result.stderr.decode()),
                                     (73, "staverly: %s: is the file being read; the output must be another file\n" % args[2]),
                                     args + force)
            # Standard input that is the file itself.
            with open(os.path.join(work, "theme.txt"), "rb") as stdin:
                result = subprocess.run([PROGRAMS["staverly"], "import", "-", "theme.txt", "--force"], cwd=work,
                                        stdin=stdin, capture_output=True, timeout=60)
            self.assertEqual(result.returncode, 73, result.stderr)
            for name, data in before.items():
                self.assertEqual(read(os.path.join(work, name)), data, name)
            self.assertEqual(sorted(os.listdir(work)), ["hard.mid", "link.mid", "sub", "theme.mid", "theme.txt", "tune.sng"])

    def test_export_replaces_a_file_only_with_force(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes([(440, 60)]))
            for name in ("out.mid", "out.txt", "out.wav"):
                self.assertEqual(staverly("export", "tune.sng", name, cwd=work).returncode, 0)
            write(os.path.join(work, "tune.sng"), song_bytes([(880, 30)]))
            for name in ("out.mid", "out.txt", "out.wav"):
                kept = read(os.path.join(work, name))
                result = staverly("export", "tune.sng", name, cwd=work)
                self.assertEqual((result.returncode, result.stderr.decode()),
                                 (73, "staverly: %s: already exists (--force replaces it)\n" % name))
                self.assertEqual(read(os.path.join(work, name)), kept)
                self.assertEqual(staverly("export", "tune.sng", name, "--force", cwd=work).returncode, 0)
                self.assertNotEqual(read(os.path.join(work, name)), kept)
            self.assertEqual(staverly("export", "tune.sng", "-", cwd=work).stdout, read(os.path.join(work, "out.txt")))

    def test_midi_files_and_play_strings_are_read_as_what_they_are_by_every_command(self):
        with tempfile.TemporaryDirectory() as work:
            midi = read(made_midi(work))
            write(os.path.join(work, "midi-named.txt"), midi)
            write(os.path.join(work, "tune.txt"), b"T120 ML O2 A8 B8\n")
            write(os.path.join(work, "tune"), b"T120 ML O2 A8 B8\n")
            # info reads them as import does.
            info = staverly("info", "theme.mid", "--notes", cwd=work)
            self.assertEqual(info.returncode, 0, info.stderr)
            lines = info.stdout.decode().splitlines()
            self.assertEqual(lines[0], "theme.mid: 3 notes, 1 rest, 0:02.25 (225 ticks)")
            self.assertIn("read as a MIDI file: track 2, channel 1", lines)
            self.assertEqual(staverly("info", "tune.txt", cwd=work).stdout.decode().splitlines(),
                             ["tune.txt: 2 notes, 0 rests, 0:00.50 (50 ticks)", "lowest A4 (440 Hz), highest B4 (494 Hz)",
                              "read as a PLAY string"])
            self.assertEqual(staverly("info", "tune", cwd=work).stdout, staverly("info", "tune.txt", cwd=work).stdout.replace(b"tune.txt", b"tune"))
            # export converts: MIDI to a PLAY string and a song's MIDI, a PLAY string to MIDI.
            for source in ("theme.mid", "midi-named.txt"):
                result = staverly("export", source, "-", cwd=work)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr.decode(), "staverly: %s: track 2, channel 1: 3 notes, 1 rest\n" % source)
                back = staverly("import", "-", "back.sng", "--force", cwd=work, stdin=result.stdout)
                self.assertEqual(back.returncode, 0, back.stderr)
                self.assertEqual(song_notes(read(os.path.join(work, "back.sng"))), THEME_PLAYED)
            self.assertEqual(staverly("export", "tune.txt", "tune.mid", cwd=work).returncode, 0)
            self.assertEqual(staverly("import", "tune.mid", "tune.sng", cwd=work).returncode, 0)
            self.assertEqual(song_notes(read(os.path.join(work, "tune.sng"))), [(440, 25), (494, 25)])
            # A MIDI file on standard input is read as one, for import and export alike.
            piped = staverly("import", "-", "piped.sng", cwd=work, stdin=midi)
            self.assertEqual((piped.returncode, piped.stderr.decode()), (0, "staverly: -: track 2, channel 1: 3 notes, 1 rest\n"
                                                                            "staverly: -: 120 quarter notes a minute at the first note, "
                                                                            "nearest tempo 6 (115 beats a minute at 4 beats a whole note)\n"))
            self.assertEqual(song_notes(read(os.path.join(work, "piped.sng"))), THEME_NOTES)
            self.assertEqual(staverly("export", "-", "piped.mid", cwd=work, stdin=midi).returncode, 0)
            self.assertEqual(staverly("import", "piped.mid", "piped2.sng", cwd=work).returncode, 0)
            self.assertEqual(song_notes(read(os.path.join(work, "piped2.sng"))), THEME_NOTES)
            self.assertEqual(staverly("play", "theme.mid", "--from", "2", cwd=work).returncode, 0)
            # An ABC tune by its X: line, whatever its name.
            self.assertEqual(staverly("export", "piped.sng", "theme.abc", cwd=work).returncode, 0)
            os.rename(os.path.join(work, "theme.abc"), os.path.join(work, "abc-named.txt"))
            info = staverly("info", "abc-named.txt", cwd=work).stdout.decode().splitlines()
            self.assertEqual(info[0], "abc-named.txt: 3 notes, 1 rest, 0:02.25 (225 ticks)")
            self.assertIn('read as an ABC tune: tune X:1 "theme"', info)

    def test_sound_files_and_songs_that_are_no_notes_to_import_are_refused_by_name(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes([(440, 60)]))
            self.assertEqual(staverly("export", "tune.sng", "tune.wav", cwd=work).returncode, 0)
            os.rename(os.path.join(work, "tune.wav"), os.path.join(work, "sound.sng"))
            self.assertEqual(staverly("export", "tune.sng", "score.musicxml", cwd=work).returncode, 0)
            cases = [
                (("play", "score.musicxml"), 65, "staverly: score.musicxml: a MusicXML score, which is not read: "
                                                 "songs are read from .sng, MIDI, ABC and PLAY files"),
                (("info", "sound.sng"), 65, "staverly: sound.sng: a WAV file, which holds sound, not notes: "
                                            "songs are read from .sng, MIDI, ABC and PLAY files"),
                (("import", "tune.sng", "new.sng"), 65, "staverly: tune.sng: not a MIDI file, an ABC tune or a PLAY string, "
                                                        "which import reads (.mid, .midi, .abc, .txt, .mml, or - for standard input)"),
            ]
            for args, code, message in cases:
                result = staverly(*args, cwd=work)
                self.assertEqual((result.returncode, result.stderr.decode()), (code, message + "\n"), args)

    def test_an_ending_signal_during_export_leaves_no_temporary_file(self):
        # 5 hours of sound: the export is under way for a long while.
        long_song = song_bytes([(440, 65535)] * 30)
        for sig, name in ((signal.SIGINT, "long.wav"), (signal.SIGTERM, "long.flac"), (signal.SIGHUP, "long.ogg"),
                          (signal.SIGQUIT, "long.wav")):
            with tempfile.TemporaryDirectory() as work:
                write(os.path.join(work, "long.sng"), long_song)
                write(os.path.join(work, name), b"the old file")
                proc = subprocess.Popen([PROGRAMS["staverly"], "export", "long.sng", name, "--force"], cwd=work,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                deadline = time.monotonic() + 60
                while not any(n.endswith(".tmp") and os.path.getsize(os.path.join(work, n)) > 0 for n in os.listdir(work)):
                    self.assertIsNone(proc.poll())
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.005)
                proc.send_signal(sig)
                self.assertEqual(proc.wait(timeout=60), 128 + sig, name)
                self.assertEqual(sorted(os.listdir(work)), sorted(["long.sng", name]), sig)
                self.assertEqual(read(os.path.join(work, name)), b"the old file")
                proc.stderr.close()

    def test_an_ending_signal_while_import_waits_for_standard_input_ends_it(self):
        with tempfile.TemporaryDirectory() as work:
            proc = subprocess.Popen([PROGRAMS["staverly"], "import", "-", "new.sng"], cwd=work, stdin=subprocess.PIPE,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            proc.stdin.write(b"T120 O3 C D E ")
            proc.stdin.flush()
            time.sleep(0.3)
            proc.send_signal(signal.SIGTERM)
            self.assertEqual(proc.wait(timeout=30), 128 + signal.SIGTERM)
            proc.stdin.close()
            proc.stderr.close()
            self.assertEqual(os.listdir(work), [])

    def test_a_full_disk_is_no_space_left_on_device_in_every_format(self):
        if os.geteuid() != 0 or not shutil.which("unshare"):
            self.skipTest("a small file system of its own needs root")
        rng = random.Random(15)
        notes = [(rng.choice(TABLE_PITCHES), rng.choice([5, 10, 25, 50])) for _ in range(4095)]
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes(notes))
            full = os.path.join(work, "full")
            os.mkdir(full)
            for extension in ("wav", "flac", "ogg", "mid", "txt"):
                out = os.path.join(full, "out." + extension)
                script = ('mount -t tmpfs -o size=8k tmpfs "$1" || exit 99; "$2" export tune.sng "$3"; status=$?; '
                          'ls -A "$1"; exit $status')
                result = subprocess.run(["unshare", "-m", "sh", "-c", script, "sh", full, PROGRAMS["staverly"], out],
                                        cwd=work, capture_output=True, timeout=120)
                if result.returncode == 99:
                    self.skipTest("no tmpfs could be mounted: " + result.stderr.decode())
                self.assertEqual((result.returncode, result.stderr.decode(), result.stdout),
                                 (73, "staverly: %s: No space left on device\n" % out, b""), extension)

    def test_messages_name_the_thing_and_the_reason(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes([(440, 60)]))
            write(os.path.join(work, "tune.txt"), b"ML O2 A")
            os.mkdir(os.path.join(work, "adir.sng"))
            os.mkfifo(os.path.join(work, "fifo.sng"))
            os.symlink("gone/missing.sng", os.path.join(work, "dangling.sng"))
            for force in ((), ("--force",)):
                cases = [
                    (("import", "tune.txt", "adir.sng"), 73, "staverly: adir.sng: Is a directory"),
                    (("import", "tune.txt", "fifo.sng"), 73, "staverly: fifo.sng: a pipe, which is never replaced by a file"),
                    (("export", "tune.sng", "adir.sng/../fifo.sng.mid"), 0, ""),
                ]
                if not force:
                    cases.append((("import", "tune.txt", "dangling.sng"), 73,
                                  "staverly: dangling.sng: a symbolic link to gone/missing.sng, which does not exist "
                                  "(--force writes there)"))
                for args, code, message in cases:
                    result = staverly(*(args + force), cwd=work)
                    self.assertEqual((result.returncode, result.stderr.decode()), (code, message + "\n" if message else ""),
                                     args + force)
            # --force writes where the link points, as a save does; here that
            # directory is missing, and the system says so.
            result = staverly("import", "tune.txt", "dangling.sng", "--force", cwd=work)
            self.assertEqual((result.returncode, result.stderr.decode()), (73, "staverly: dangling.sng: No such file or directory\n"))
            os.mkdir(os.path.join(work, "gone"))
            self.assertEqual(staverly("import", "tune.txt", "dangling.sng", "--force", cwd=work).returncode, 0)
            self.assertEqual(read(os.path.join(work, "gone", "missing.sng")), song_bytes([(440, 50)]))
            self.assertTrue(os.path.islink(os.path.join(work, "dangling.sng")))

            cases = [
                (("import", "tune.txt", "-"), 64, "staverly: -: a song is made as a file, not on standard output; "
                                                  "name the song to make"),
                (("info", ""), 64, "staverly: '': an empty name names no file"),
                (("export", "tune.sng", ""), 64, "staverly: '': an empty name names no file"),
            ]
            for args, code, message in cases:
                result = staverly(*args, cwd=work)
                self.assertEqual(result.returncode, code, args)
                self.assertEqual(result.stderr.decode().splitlines()[0], message, args)
            self.assertEqual(sorted(os.listdir(work)), ["adir.sng", "dangling.sng", "fifo.sng", "fifo.sng.mid", "gone",
                                                        "tune.sng", "tune.txt"])

    def test_output_that_cannot_be_written_is_told_and_fails(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tune.sng"), song_bytes([(440, 60)]))
            for args in (("info", "tune.sng"), ("info", "tune.sng", "--notes"), ("--help",), ("--version",),
                         ("export", "tune.sng", "-")):
                with open("/dev/full", "wb") as full:
                    result = subprocess.run([PROGRAMS["staverly"]] + list(args), cwd=work, stdout=full,
                                            stderr=subprocess.PIPE, timeout=60)
                self.assertEqual((result.returncode, result.stderr.decode()),
                                 (73, "staverly: standard output: No space left on device\n"), args)

    def test_play_strings_faults_are_shown_escaped_where_the_file_has_them(self):
        with tempfile.TemporaryDirectory() as work:
            cases = [
                (b"T120 O3 C D\n\x00 E", "staverly: bad.txt: unexpected '\\x00' at line 2, column 1"),
                (b"T120 O3 C D\nE \xff", "staverly: bad.txt: unexpected '\\xff' at line 2, column 3"),
                (b'10 PLAY "T120"\n20 PLAY "O3 C H"', "staverly: bad.txt: unexpected 'H' at line 2, column 15"),
                (b'X"A$";', "staverly: bad.txt: variables and substrings (X, =) cannot be read at line 1, column 1"),
            ]
            for text, message in cases:
                write(os.path.join(work, "bad.txt"), text)
                result = staverly("import", "bad.txt", "new.sng", cwd=work)
                self.assertEqual((result.returncode, result.stderr.decode("utf-8")), (65, message + "\n"), text)
            self.assertEqual(sorted(os.listdir(work)), ["bad.txt"])


if __name__ == "__main__":
    run_tests()
