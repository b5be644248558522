#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A short tune typed into staverly-text as a terminal sends the keys: every
note sounds as it is entered and again when the editor is left, recorded by
SDL's disk driver (48000 Hz, mono, signed 16-bit), and the stave read back
from the terminal shows the notes, the accidental, the rest and the bar line
where they belong."""
import os
import tempfile
import unittest

from harness import Terminal, run_tests
from recording import RATE, assert_tones, read_samples

# The song is set up in the treble clef, no octave shift, 4 beats a measure
# and a whole note, tempo 5: a quarter lasts 60 ticks.

# (keys, Hz heard, ticks): the rest is silent and so not heard.
TUNE = [
    (["F5", "+"], 330, 60),          # bottom line, column 6
    (["Up", "+"], 349, 60),          # column 8
    (["Up", "+"], 392, 60),          # column 10
    (["F4", "+"], 415, 60),          # sharp at 12, note at 13; the measure is full: bar line at 15
    (["F3", "F10", "+"], None, 120),  # half rest at 16
    (["F7", "Up", "+"], 440, 30),    # eighth at 18
]
HEARD = [(hz, ticks) for _, hz, ticks in TUNE if hz is not None]


def recorded_tones(samples):
    """(Hz, frames) of each stretch of one pitch, from the upward zero
    crossings: a crossing whose period departs from the stretch's by more than
    3 %, or a silence, starts a new stretch."""
    crossings = []
    for i in range(1, len(samples)):
        a, b = samples[i - 1], samples[i]
        if a < 0 <= b:
            crossings.append(i - 1 + (-a) / (b - a))
    tones = []
    first = prev = None
    periods = 0.0
    count = 0
    for x in crossings:
        if prev is not None:
            period = x - prev
            mean = periods / count if count else period
            if period < RATE / 20 and abs(period - mean) <= mean * 0.03:
                periods += period
                count += 1
                prev = x
                continue
            if count:
                tones.append((first, prev, periods / count, count))
        first = prev = x
        periods = 0.0
        count = 0
    if count:
        tones.append((first, prev, periods / count, count))
    # A few odd periods are the joins between tones and the fade into
    # silence, not tones: the shortest tone here lasts about a hundred.
    return [(RATE / period, last - first + period) for first, last, period, count in tones
            if count >= 8]


class NoteEntryTest(unittest.TestCase):
    def test_typed_tune_sounds_and_stands_on_the_stave(self):
        with tempfile.TemporaryDirectory() as work:
            recording = os.path.join(work, "played.raw")
            env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": recording}
            with Terminal("text", term="xterm-256color", env=env, cwd=work) as t:
                t.open_editor("5")
                for keys, _, _ in TUNE:
                    for key in keys:
                        t.press(key) if len(key) > 1 else t.type(key)
                    t.wait_idle()

                self.assertEqual(t.text_at(0, 70, 7), "count=5", t.dump())
                stave = {(13, 6): "☻", (12, 8): "☻", (11, 10): "☻", (11, 12): "#", (11, 13): "☻",
                         (11, 16): "■", (10, 18): "e", (10, 20): "░"}
                for (row, col), glyph in stave.items():
                    self.assertEqual(t.text_at(row, col, 1), glyph, "at %d,%d:\n%s" % (row, col, t.dump()))
                for row in range(6, 13):
                    self.assertEqual(t.text_at(row, 15, 1), "│", "bar line row %d:\n%s" % (row, t.dump()))
                for row in (5, 13):
                    self.assertEqual(t.text_at(row, 15, 1), "─", t.dump())
                # The spacing columns after the notes are empty stave.
                for col in (7, 9, 11, 14, 17, 19):
                    self.assertEqual(t.text_at(13, col, 1), "─", "column %d:\n%s" % (col, t.dump()))
                    self.assertEqual(t.text_at(12, col, 1), " ", "column %d:\n%s" % (col, t.dump()))
                self.assertEqual(t.cursor(), (10, 20))

                t.type("q")  # leaves the editor; the song plays once
                self.assertEqual(t.exit_from_menu(), 0)

            samples = read_samples(recording)

        tones = recorded_tones(samples)
        expected = HEARD + HEARD  # as entered, then the song played on leaving
        assert_tones(self, tones, expected, 0.01)


if __name__ == "__main__":
    run_tests()
