# SPDX-License-Identifier: MIT
"""What the program played, as SDL's disk driver records it: 48000 Hz, mono,
signed 16-bit samples in the machine's byte order."""
import array
import sys

RATE = 48000
FRAMES_PER_TICK = 480  # a tick is 10 ms


def read_samples(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder == "big":
        samples.byteswap()
    return samples


def assert_tones(test, heard, expected, hz_tolerance):
    """Each (Hz, frames) heard against (Hz, ticks) expected: the pitch within
    hz_tolerance of itself, the length within a period of each end plus the
    fades."""
    test.assertEqual(len(heard), len(expected), heard)
    for (hz, frames), (want_hz, ticks) in zip(heard, expected):
        test.assertAlmostEqual(hz, want_hz, delta=want_hz * hz_tolerance, msg=heard)
        test.assertAlmostEqual(frames, ticks * FRAMES_PER_TICK, delta=2 * RATE / want_hz + 100, msg=heard)
