#!/usr/bin/env python3
"""Writes the hand-made song files that seed the loader fuzzer and that every
test run replays through the loader. Each file is one kind of input a loader
must survive: odd lengths, end and padding words where they may or may not
mean the end, songs at and over the capacity of each build, and nothing at all.

Run it from anywhere; it rewrites tests/fuzz/corpus/loader/ beside it."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "loader")


def notes(*pairs):
    return b"".join(struct.pack("<HH", p, d) for p, d in pairs)


def same(n, pitch=262, duration=60):
    return notes(*[(pitch, duration)] * n)


PAD = b"\x1a"
FILES = {
    "empty.sng": b"",
    "one-byte.sng": b"\x06",
    "pitch-without-duration.sng": b"\x06\x01",
    "three-bytes.sng": b"\x06\x01\x3c",
    "one-note.sng": same(1),
    "three-notes.sng": notes((262, 60), (30000, 96), (294, 30)),
    "odd-4n+1.sng": same(2) + b"\x26",
    "odd-4n+2.sng": same(2) + b"\x26\x01",
    "odd-4n+3.sng": same(2) + b"\x26\x01\x1e",
    "ffff-first-pitch.sng": notes((0xFFFF, 60)) + same(2),
    "ffff-pitch-after-two.sng": same(2) + notes((0xFFFF, 0xFFFF)) + same(1),
    "ffff-as-duration.sng": notes((262, 0xFFFF), (294, 0xFFFF)),
    "ffff-pitch-alone-at-end.sng": same(1) + b"\xff\xff",
    "all-ff.sng": b"\xff" * 64,
    "1a1a-words.sng": notes((0x1A1A, 0x1A1A), (262, 0x1A1A), (0x1A1A, 60)),
    "pad-block-after-32-notes.sng": same(32) + PAD * 128,
    "pad-short-after-32-notes.sng": same(32) + PAD * 50,
    "pad-single-byte-at-block-start.sng": same(32) + PAD,
    "pad-then-music.sng": same(32) + b"\x1a\x01\x3c\x00",
    "pad-inside-block.sng": same(1) + PAD * 4,
    "pad-inside-block-to-next-block.sng": same(1) + PAD * 124 + PAD * 128,
    "pad-only.sng": PAD * 128,
    "pad-one-byte.sng": PAD,
    "pad-two-blocks-then-music.sng": same(32) + PAD * 256 + same(1),
    "zero-pitches.sng": notes((0, 0), (262, 60), (0, 65535)),
    "rests-and-marks.sng": notes((30000, 96), (6682, 10), (6681, 10), (6683, 10)),
    "capacity-2048-minus-one.sng": same(2047),
    "over-capacity-2048.sng": same(2048),
    "capacity-4096-minus-one.sng": same(4095, 523, 15),
    "over-capacity-4096.sng": same(4096, 523, 15),
    "over-capacity-odd-tail.sng": same(4100) + b"\x26",
    # Padding that starts at a block inside what a load reads and runs past
    # it, with music after: the load reads only up to the capacity.
    "pad-across-capacity-2048.sng": same(2016) + PAD * 256 + same(4),
}

os.makedirs(HERE, exist_ok=True)
for name, data in FILES.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
