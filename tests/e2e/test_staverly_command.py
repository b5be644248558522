#!/usr/bin/python3
"""The `staverly` command: songs exported and imported through real files,
a MIDI file written by another program (mido) imported, the sound of an
exported WAV compared sample for sample with what SDL's disk driver records
when staverly-text and `staverly play` play the same song, and `play` on a
terminal: its status line, and Ctrl-C or SIGTERM stopping it at once."""
import os
import random
import re
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import wave

import mido

from harness import PROGRAMS, Terminal, run_tests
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


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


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
            self.assertEqual(result.stderr.decode(), "staverly: tune.mid: track 1, channel 1: %d notes, %d rests\n"
                             % (len(notes) - rests, rests))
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
            notes.append((REST if rng.random() < 0.15 else rng.choice(TABLE_PITCHES), ticks))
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
            self.assertEqual(result.stderr.decode(), "staverly: made.mid: track 2, channel 3: 4 notes, 1 rest\n")
            self.assertEqual(song_notes(read(os.path.join(work, "made.sng"))),
                             [(262, 50), (392, 50), (330, 50), (REST, 50), (466, 100)])
            # The bass line when asked for, an octave up.
            result = staverly("import", "made.mid", "bass.sng", "--channel", "1", "--transpose", "12", cwd=work)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(song_notes(read(os.path.join(work, "bass.sng"))), [(131, 300)])

    def test_more_notes_than_a_song_holds_keeps_4095_and_says_so(self):
        with tempfile.TemporaryDirectory() as work:
            result = staverly("import", "-", "long.sng", cwd=work, stdin=b"T255 L64 " + b"C D " * 2500)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr.decode(), "staverly: -: more notes than a song holds; the first 4095 are kept\n")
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
                (("import", "bad.txt", "new.sng"), 65, "staverly: bad.txt: unexpected 'H' at character 8"),
                (("import", "none.mid", "new.sng"), 66, "staverly: none.mid: No such file or directory"),
                (("import", "bad.txt", "kept.sng"), 73, "staverly: kept.sng: already exists (--force replaces it)"),
            ]
            for args, code, message in cases:
                result = staverly(*args, cwd=work)
                self.assertEqual(result.returncode, code, args)
                self.assertEqual(result.stderr.decode().splitlines()[0], message, args)
                self.assertEqual(result.stdout, b"", args)
            self.assertEqual(read(os.path.join(work, "kept.sng")), b"kept")
            write(os.path.join(work, "good.txt"), b"O3 A")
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
            "index     Hz  note             ticks        ms",
            "    0    330  E4 +2 cents         60       600",
            "    1  30000  rest                30       300",
            "    2    700  F5 +4 cents         15       150",
            "    3   6682  G#8 +10 cents        1        10",
            "    4    440  A4                   5        50",
        ])
        version = staverly("--version")
        self.assertRegex(version.stdout.decode(), r"^staverly \d+\.\d+\.\d+\n$")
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


if __name__ == "__main__":
    run_tests()
