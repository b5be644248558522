#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""ABC and MusicXML against programs that nobody here wrote: every example
tune of Debian's abcmidi package imported by `staverly import` and played by
its abc2midi, note for note; songs exported as ABC read by abc2midi; songs
exported as MusicXML converted to MIDI by MuseScore 3 without a window and
to LilyPond by musicxml2ly. Each comparison prints its figures: tunes or
songs read, notes compared, notes that differ."""
import glob
import json
import math
import os
import random
import re
import struct
import subprocess
import tempfile
import unittest

import mido

from harness import PROGRAMS, run_tests

EXAMPLES = "/usr/share/doc/abcmidi/examples"
REST = 30000
TEMPO_TABLE = [100, 96, 88, 80, 72, 60, 52, 44, 36, 28]
TABLE_PITCHES = [62, 65, 69, 73, 78, 82, 87, 93, 98, 104, 110, 117, 123, 131, 138, 147, 155, 165, 175, 185,
                 196, 208, 220, 233, 247, 262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494,
                 524, 556, 588, 624, 660, 700, 742, 784, 832, 880, 934, 988, 1048, 1112, 1176]

# Where abc2midi plays a tune otherwise than the notation says, by its own
# choice; the notes of these are compared for their times only.
ABC2MIDI_OWN_PITCHES = {
    # The key written "C^f^c^a": abc2midi passes over accidentals joined to the tonic.
    ("baym_rebin.abc", "63"): "accidentals written onto the key's tonic",
    # %%MIDI temperament...: abc2midi's own tunings of the scale.
    ("detune.abc", "2"): "abc2midi's %%MIDI temperament",
    ("temperament.abc", "1"): "abc2midi's %%MIDI temperamentlinear",
    ("temperament.abc", "2"): "abc2midi's %%MIDI temperamentequal",
}

# What abc2midi adds as a player, which the notation leaves to the player:
# hornpipes swung (R:), its own ratio for broken rhythm, and ornaments
# played out (trills, rolls). Grace notes, chord symbols and fermatas are
# left out by its options -NGRA -NGUI -NFER.
ORNAMENT = re.compile(r"![a-zA-Z]+!|[~TR](?=[\^_=A-Ga-g\[(])")


def as_notated(text):
    lines = []
    for line in text.split("\n"):
        if line.startswith("R:") or line.startswith("%%MIDI ratio"):
            continue
        if re.match(r"[A-Za-z+]:", line) or line.startswith("%"):
            lines.append(line)
        else:
            lines.append(ORNAMENT.sub("", line))
    return "\n".join(lines)


# MuseScore 3's refusal of an alter of a fraction of a semitone.
MUSESCORE_MICROTONE = re.compile(r"invalid alter '-?[0-9]+\.[0-9]+'")


def read_text(path):
    with open(path) as f:
        return f.read()


def staverly(*args, cwd=None):
    return subprocess.run([PROGRAMS["staverly"]] + list(args), cwd=cwd, capture_output=True, text=True, timeout=120)


def song_notes(path):
    with open(path, "rb") as f:
        data = f.read()
    return [struct.unpack_from("<HH", data, i) for i in range(0, len(data) - 3, 4)]


def write_song(path, notes):
    with open(path, "wb") as f:
        f.write(b"".join(struct.pack("<HH", hz, ticks) for hz, ticks in notes))


def key_of(hz):
    return 69 + 12 * math.log2(hz / 440.0)


def onsets(notes):
    """(tick, key) of each sounding note of a song."""
    out, tick = [], 0
    for hz, ticks in notes:
        if hz != REST:
            out.append((tick, key_of(hz)))
        tick += ticks
    return out


def midi_melody(path, exclude_drums=True):
    """(tick of 10 ms, key with its bend) of each onset of the first track
    holding notes, its busiest channel, a chord as its highest note."""
    midi = mido.MidiFile(path)
    tempos = []
    for track in midi.tracks:
        tick = 0
        for message in track:
            tick += message.time
            if message.type == "set_tempo":
                tempos.append((tick, message.tempo))
    tempos.sort()

    def ticks_10ms(tick):
        seconds, last, tempo = 0.0, 0, 500000
        for at, value in tempos:
            if at >= tick:
                break
            seconds += (at - last) * tempo / 1e6 / midi.ticks_per_beat
            last, tempo = at, value
        return (seconds + (tick - last) * tempo / 1e6 / midi.ticks_per_beat) * 100

    for track in midi.tracks:
        notes, tick, bend = [], 0, {}
        for message in track:
            tick += message.time
            if message.type == "pitchwheel":
                bend[message.channel] = message.pitch
            if message.type == "note_on" and message.velocity > 0 and not (exclude_drums and message.channel == 9):
                notes.append((tick, message.channel, message.note + bend.get(message.channel, 0) / 4096.0))
        if not notes:
            continue
        channels = {}
        for _, channel, _ in notes:
            channels[channel] = channels.get(channel, 0) + 1
        busiest = max(channels, key=channels.get)
        line = {}
        for tick, channel, key in notes:
            if channel == busiest:
                line[tick] = max(line.get(tick, -1), key)
        return [(ticks_10ms(t), k) for t, k in sorted(line.items())]
    return []


def compare(ours, theirs, pitches=True, tolerance=1.0):
    """Notes compared, and how many differ in pitch (over 20 cents) or in time (over the tolerance, ticks)."""
    count = min(len(ours), len(theirs))
    pitch_off = sum(1 for i in range(count) if pitches and abs(ours[i][1] - theirs[i][1]) > 0.2)
    time_off = sum(1 for i in range(count) if abs(ours[i][0] - theirs[i][0]) > tolerance)
    return count, pitch_off, time_off


def example_tunes():
    """(file name, X: number) of every tune among the examples."""
    tunes = []
    for path in sorted(glob.glob(os.path.join(EXAMPLES, "*.abc"))):
        with open(path, encoding="latin-1") as f:
            tunes += [(os.path.basename(path), number) for number in re.findall(r"^X:\s*(\S+)", f.read(), re.M)]
    return tunes


def editor_song(rng):
    """A song as the editor makes it: its pitches and rests, note values of its tempo and beat."""
    whole = (1 + rng.randrange(8)) * TEMPO_TABLE[rng.randrange(10)]
    notes = []
    for _ in range(rng.randrange(10, 60)):
        value = whole >> rng.randrange(5)
        ticks = max(2, value + value // 2 if rng.randrange(3) == 0 else value)
        notes.append((REST if rng.randrange(7) == 0 else rng.choice(TABLE_PITCHES), ticks))
    if notes[0][0] == REST:
        notes[0] = (440, notes[0][1])
    return notes, whole


@unittest.skipUnless(os.path.isdir(EXAMPLES), "abcmidi is not installed (scripts/install-deps installs it)")
class AbcAgainstAbc2midi(unittest.TestCase):
    def test_every_example_tune_plays_as_abc2midi_plays_it(self):
        tunes = notes = pitch_off = time_off = 0
        with tempfile.TemporaryDirectory() as work:
            for path in sorted(glob.glob(os.path.join(EXAMPLES, "*.abc"))):
                name = os.path.basename(path)
                with open(path, encoding="latin-1") as f:
                    text = f.read()
                notated = os.path.join(work, "notated.abc")
                with open(notated, "w", encoding="latin-1") as f:
                    f.write(as_notated(text))
                for number in re.findall(r"^X:\s*(\S+)", text, re.M):
                    with self.subTest(tune=name + " X:" + number):
                        song = os.path.join(work, "tune.sng")
                        result = staverly("import", path, song, "--tune", number, "--force")
                        self.assertEqual(result.returncode, 0, result.stderr)
                        self.assertIn("X:" + number, result.stderr)
                        midi = os.path.join(work, "tune.mid")
                        played = subprocess.run(["abc2midi", notated, number, "-o", midi, "-silent", "-NGRA", "-NGUI", "-NFER"],
                                                capture_output=True, text=True, timeout=60)
                        self.assertEqual(played.returncode, 0, played.stdout + played.stderr)
                        ours, theirs = onsets(song_notes(song)), midi_melody(midi)
                        self.assertEqual(len(ours), len(theirs))
                        own = (name, number) in ABC2MIDI_OWN_PITCHES
                        count, pitch, time = compare(ours, theirs, pitches=not own)
                        self.assertEqual((pitch, time), (0, 0))
                        tunes += 1
                        notes += count
                        pitch_off += pitch
                        time_off += time
        print("\nABC import against abc2midi: %d tunes read, %d notes compared, %d pitches and %d times "
              "more than 20 cents or a tick apart (pitches of %d tunes that abc2midi retunes not compared)"
              % (tunes, notes, pitch_off, time_off, len(ABC2MIDI_OWN_PITCHES)))
        self.assertGreaterEqual(tunes, 20)

    def test_abc_exports_are_read_by_abc2midi_note_for_note(self):
        rng = random.Random(23)
        songs = notes = pitch_off = time_off = back_notes = 0
        with tempfile.TemporaryDirectory() as work:
            cases = []
            for i in range(30):
                song, _ = editor_song(rng)
                cases.append(("song%d" % i, song, ["--meter", rng.choice(["4/4", "3/4", "6/8", "2/2", "none"])]))
            # Every example tune, imported and written back: tempos of no
            # whole number of ticks a note, triplets, broken rhythm.
            for name, number in example_tunes():
                sng = os.path.join(work, "%s-%s.sng" % (name, number))
                self.assertEqual(staverly("import", os.path.join(EXAMPLES, name), sng, "--tune", number).returncode, 0)
                cases.append(("%s-%s" % (name, number), song_notes(sng), []))
            for name, song, options in cases:
                with self.subTest(song=name, options=options):
                    sng, abc, midi = (os.path.join(work, name + ext) for ext in (".sng", ".abc", ".mid"))
                    write_song(sng, song)
                    result = staverly("export", sng, abc, *options)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(result.stderr, "")
                    played = subprocess.run(["abc2midi", abc, "-o", midi], capture_output=True, text=True, timeout=60)
                    self.assertNotIn("Error", played.stdout + played.stderr, read_text(abc))
                    # Each note's nearest key, at its time within a tick.
                    expected = [(t, round(k)) for t, k in onsets(song)]
                    theirs = midi_melody(midi)
                    self.assertEqual(len(theirs), len(expected), read_text(abc))
                    count, pitch, time = compare(expected, theirs)
                    self.assertEqual((pitch, time), (0, 0), read_text(abc))
                    songs += 1
                    notes += count
                    pitch_off += pitch
                    time_off += time
                    # And back through our own reader: every note on its very tick.
                    back = os.path.join(work, name + "-back.sng")
                    self.assertEqual(staverly("import", abc, back).returncode, 0)
                    back_onsets = [(t, round(k)) for t, k in onsets(song_notes(back))]
                    self.assertEqual(back_onsets, expected, read_text(abc))
                    self.assertEqual(sum(t for _, t in song_notes(back)), sum(t for _, t in song), read_text(abc))
                    back_notes += len(back_onsets)
        print("\nABC export read by abc2midi: %d songs, %d notes compared, %d pitches apart, %d times more than a tick "
              "apart; read back by staverly: %d notes, each on its tick"
              % (songs, notes, pitch_off, time_off, back_notes))


@unittest.skipUnless(subprocess.run(["which", "mscore3"], capture_output=True).returncode == 0,
                     "MuseScore 3 is not installed (scripts/install-deps installs it)")
class MusicXmlAgainstMuseScore(unittest.TestCase):
    def test_musescore_converts_every_export_to_midi_with_every_note(self):
        rng = random.Random(10)
        songs = notes = pitch_off = time_off = between = 0
        with tempfile.TemporaryDirectory() as work:
            environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=work, HOME=work)
            cases = []
            for i in range(8):
                song, _ = editor_song(rng)
                cases.append(("song%d" % i, song, rng.choice(["4/4", "3/4", "6/8", "2/2"])))
            cases.append(("free", cases[0][1], "none"))  # one measure without bar lines
            # Every example tune: triplets, broken rhythm, tempos of no whole number of ticks an eighth.
            for name, number in example_tunes() if os.path.isdir(EXAMPLES) else ():
                sng = os.path.join(work, "%s-%s.sng" % (name, number))
                self.assertEqual(staverly("import", os.path.join(EXAMPLES, name), sng, "--tune", number).returncode, 0)
                cases.append(("%s-%s" % (name, number), song_notes(sng), "4/4"))
            # Every score made first, then converted in one run of MuseScore (its start is slow).
            jobs = []
            for name, song, meter in cases:
                sng, xml, midi = (os.path.join(work, name + ext) for ext in (".sng", ".musicxml", ".mid"))
                write_song(sng, song)
                result = staverly("export", sng, xml, "--meter", meter)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                jobs.append({"in": xml, "out": midi})
            job = os.path.join(work, "job.json")
            with open(job, "w") as f:
                json.dump(jobs, f)
            converted = subprocess.run(["mscore3", "-j", job], capture_output=True, text=True, env=environment, timeout=500)
            self.assertEqual(converted.returncode, 0, converted.stderr)
            # MuseScore 3 reads an alter in whole semitones alone: a pitch
            # between semitones, written exactly, is refused and played as
            # its letter. Every other message is no error.
            others = [line for line in converted.stderr.split("\n")
                      if not MUSESCORE_MICROTONE.search(line) and "microtonal accidental" not in line]
            self.assertNotRegex("\n".join(others).lower(), r"\berror\b", converted.stderr)
            # Nor does it find a triplet it cannot divide into three.
            self.assertNotRegex(converted.stderr.lower(), r"tuplet", converted.stderr)
            for name, song, meter in cases:
                with self.subTest(song=name, meter=meter):
                    xml, midi = (os.path.join(work, name + ext) for ext in (".musicxml", ".mid"))
                    # MuseScore plays each note at its nearest key; times within a tick.
                    expected = [(t, round(k)) for t, k in onsets(song)]
                    theirs = [(t, round(k)) for t, k in midi_melody(midi, exclude_drums=False)]
                    self.assertEqual(len(theirs), len(expected))
                    microtonal = any(abs(k - round(k)) >= 0.25 for _, k in onsets(song))
                    between += microtonal
                    count, pitch, time = compare(expected, theirs, pitches=not microtonal)
                    self.assertEqual((pitch, time), (0, 0), read_text(xml))
                    songs += 1
                    notes += count
                    pitch_off += pitch
                    time_off += time
        print("\nMusicXML export converted by MuseScore 3: %d songs, %d notes compared, %d pitches apart, "
              "%d times more than a tick apart (pitches of %d songs with notes between semitones, which MuseScore "
              "3 plays as their letters, not compared)"
              % (songs, notes, pitch_off, time_off, between))


@unittest.skipUnless(subprocess.run(["which", "musicxml2ly"], capture_output=True).returncode == 0,
                     "LilyPond is not installed (scripts/install-deps installs it)")
class MusicXmlAgainstLilyPond(unittest.TestCase):
    def test_musicxml2ly_reads_every_export(self):
        rng = random.Random(5)
        with tempfile.TemporaryDirectory() as work:
            songs = [editor_song(rng)[0] for _ in range(6)]
            # A hornpipe of triplets: LilyPond's own 2/3 groups.
            hornpipe = os.path.join(work, "hornpipe.sng")
            if os.path.isdir(EXAMPLES):
                self.assertEqual(staverly("import", os.path.join(EXAMPLES, "demo.abc"), hornpipe, "--tune", "2").returncode, 0)
                songs.append(song_notes(hornpipe))
            for i, song in enumerate(songs):
                with self.subTest(song=i):
                    sng, xml, ly = (os.path.join(work, "song%d%s" % (i, ext)) for ext in (".sng", ".xml", ".ly"))
                    write_song(sng, song)
                    self.assertEqual(staverly("export", sng, xml, "--title", "Song %d" % i).returncode, 0)
                    converted = subprocess.run(["musicxml2ly", "--output=" + ly, xml], capture_output=True, text=True, timeout=120)
                    self.assertEqual(converted.returncode, 0, converted.stderr)
                    self.assertNotIn("error", converted.stderr.lower(), converted.stderr)
                    with open(ly) as f:
                        text = f.read()
                    self.assertRegex(text, r'title = +"Song %d"' % i)
                    self.assertIn("\\tempo", text)
                    if i == 6:
                        self.assertIn("\\times 2/3", text)


if __name__ == "__main__":
    run_tests()
