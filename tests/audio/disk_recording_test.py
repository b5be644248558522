#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the speaker really plays: staverly-tone-probe plays a short tune through SDL's
disk driver, which writes every frame handed to the device to a file (48000 Hz,
mono, signed 16-bit little-endian). Each tone must sound at its frequency for
exactly its ticks x 480 frames, the rest between them must be silent, and no
frame may exceed the speaker's level. Fails when the device cannot be opened:
a silent speaker would pass nothing here."""
import array
import os
import subprocess
import sys
import tempfile

RATE = 48000
FRAMES_PER_TICK = 480
FADE_FRAMES = 72  # the fade-out into silence
PEAK = 8192
# A tone of 0 ticks lasts nothing; 30000 Hz (a rest) and 0 Hz are silence.
TUNE = [(784, 0), (440, 50), (30000, 25), (1000, 30), (0, 20), (2093, 40)]
SOUNDING = [(hz, ticks) for hz, ticks in TUNE if 21 <= hz <= 20000 and ticks > 0]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def sounding_runs(samples, min_gap):
    """(first, last) frame of each stretch of sound; stretches of silence
    shorter than min_gap belong to the sound around them."""
    runs = []
    start = last = None
    for i, s in enumerate(samples):
        if s != 0:
            if start is None:
                start = i
            elif i - last > min_gap:
                runs.append((start, last))
                start = i
            last = i
    if start is not None:
        runs.append((start, last))
    return runs


def frequency(samples, first, last):
    """From the upward zero crossings, each placed by linear interpolation."""
    crossings = []
    for i in range(first + 1, last + 1):
        a, b = samples[i - 1], samples[i]
        if a < 0 <= b:
            crossings.append(i - 1 + (-a) / (b - a))
    if len(crossings) < 2:
        return 0.0
    return (len(crossings) - 1) * RATE / (crossings[-1] - crossings[0])


def main():
    probe = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        recording = os.path.join(work, "played.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=recording)
        args = [probe, "--device"] + [str(v) for tone in TUNE for v in tone]
        result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            fail("staverly-tone-probe could not play through SDL's disk driver (exit %d): %s"
                 % (result.returncode, result.stderr.strip()))
        if not os.path.exists(recording):
            fail("SDL's disk driver wrote no recording")
        samples = array.array("h")
        with open(recording, "rb") as f:
            samples.frombytes(f.read())
        if sys.byteorder == "big":
            samples.byteswap()

    total = sum(ticks for _, ticks in TUNE) * FRAMES_PER_TICK
    if len(samples) < total:
        fail("recording holds %d frames, the tune alone is %d" % (len(samples), total))
    loudest = max(abs(s) for s in samples)
    if loudest > PEAK or loudest < PEAK * 0.9:
        fail("loudest frame %d, expected just under %d" % (loudest, PEAK))

    runs = sounding_runs(samples, min_gap=2000)
    if len(runs) != len(SOUNDING):
        fail("%d stretches of sound, expected %d: %s" % (len(runs), len(SOUNDING), runs))
    for (hz, ticks), (first, last) in zip(SOUNDING, runs):
        frames = ticks * FRAMES_PER_TICK
        length = last - first + 1
        # The tone itself, then its fade-out into the silence that follows.
        if not frames <= length <= frames + FADE_FRAMES:
            fail("%d Hz for %d ticks sounded %d frames, expected %d plus a fade of at most %d"
                 % (hz, ticks, length, frames, FADE_FRAMES))
        measured = frequency(samples, first + 480, first + frames - 1)
        if abs(measured - hz) > hz * 0.005:
            fail("%d Hz sounded at %.2f Hz" % (hz, measured))
        print("%5d Hz, %3d ticks: %d frames, measured %.2f Hz" % (hz, ticks, length, measured))
    # The silences between: the rest and the 0 Hz tone keep their time.
    for (a_first, a_last), (b_first, _), gap_ticks, (hz, ticks) in zip(runs, runs[1:], (25, 20), SOUNDING):
        if b_first - a_first < (ticks + gap_ticks) * FRAMES_PER_TICK:
            fail("the tone after %d Hz began %d frames after it, before the silence ended"
                 % (hz, b_first - a_first))
    print("PASS: %d frames recorded" % len(samples))


if __name__ == "__main__":
    main()
