#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the hand-made song files that seed the loader fuzzer and that every
test run replays through the loader. Each file is one kind of input a loader
must survive: odd lengths, end and padding words where they may or may not
mean the end, songs at and over the capacity of each build, and nothing at all.
The same run reads every file as a MIDI file and as a PLAY string too, so the
MIDI files and PLAY strings here seed those readers: each format's features,
and files cut short or bent out of shape.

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



def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def track(*events, end=0):
    body = b"".join(vlq(delta) + bytes(data) for delta, data in events) + vlq(end) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def smf(fmt, division, *tracks):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(tracks)


TEMPO = [0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20]
SLOW = [0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40]
REST_MARK = [0xFF, 0x7F, 0x05, 0x7D] + list(b"rest")
MELODY = [(0, [0x90, 60, 100]), (96, [0x80, 60, 64]), (0, [0x90, 64, 100]), (0, [0x90, 67, 100]),
          (96, [0x80, 67, 64]), (48, [0x80, 64, 64]), (48, [0xE0, 0, 0x60]), (0, [0x90, 69, 100]), (96, [0x90, 69, 0])]
FILES.update({
    "midi-format-0.mid": smf(0, 96, track((0, TEMPO), *MELODY)),
    "midi-format-1-tempo-change.mid": smf(1, 96, track((0, TEMPO), (192, SLOW)), track(*MELODY),
                                          track((0, [0x91, 36, 80]), (384, [0x81, 36, 0]))),
    "midi-running-status.mid": smf(0, 100, track((0, [0x90, 69, 100]), (100, [69, 0]), (0, [71, 90]), (50, [71, 0]))),
    "midi-bend-range-12.mid": smf(0, 100, track((0, [0xB0, 101, 0]), (0, [0xB0, 100, 0]), (0, [0xB0, 6, 12]),
                                                (0, [0xB0, 38, 50]), (0, [0xE0, 0x7F, 0x7F]), (0, [0x90, 57, 100]),
                                                (100, [0x80, 57, 0]))),
    "midi-rests-marked.mid": smf(0, 60, track((0, [0xFF, 0x58, 0x04, 3, 2, 24, 8]), (0, TEMPO), (50, REST_MARK),
                                              (25, [0x90, 81, 100]), (1, [0x80, 81, 64]), end=30)),
    "midi-sysex-and-text.mid": smf(0, 96, track((0, [0xF0, 0x03, 0x7E, 0x7F, 0xF7]), (0, [0xFF, 0x01, 0x03] + list(b"abc")),
                                                (0, [0x90, 72, 1]), (10, [0xF7, 0x01, 0x00]), (10, [0x80, 72, 0]))),
    "midi-frame-time.mid": smf(0, 0xE704, track((0, [0x90, 69, 100]), (7, [0x80, 69, 0]), (3, [0x90, 81, 100]),
                                                 (12, [0x80, 81, 0]))),
    "midi-drums-and-chords.mid": smf(0, 24, track(*[(0, [0x99, 36, 100]), (6, [0x89, 36, 0])] * 4,
                                                  (0, [0x90, 48, 90]), (0, [0x90, 52, 90]), (24, [0x80, 52, 0]),
                                                  (24, [0x80, 48, 0]))),
    "midi-long-note.mid": smf(0, 1, track((0, [0xFF, 0x51, 0x03, 0x00, 0x27, 0x10]), (0, [0x90, 69, 100]),
                                          (200000, [0x80, 69, 0]))),
    "midi-no-notes.mid": smf(0, 96, track((0, TEMPO), end=960)),
    "midi-cut-short.mid": smf(0, 96, track((0, TEMPO), *MELODY))[:-9],
    "midi-format-2.mid": smf(2, 96, track(*MELODY)),
    "midi-time-without-event.mid": smf(0, 100)[:10] + b"\x00\x01\x00\x64MTrk\x00\x00\x00\x05\x00\x90\x45\x64\x10",
    "midi-unknown-chunk.mid": smf(0, 96, track(*MELODY))[:14] + b"XFIR\x00\x00\x00\x02ab" + smf(0, 96, track(*MELODY))[14:],
    "play-scale.txt": b"T120 L4 O3 C D E F G A B > C\n",
    "play-every-command.mml": b"T200 L8 MN O2 A# B- C+ N37 N0 P4. MS <C>C ML O6 B64.. MF MB L1 P64\n",
    "play-basic-program.txt": b'10 PLAY "T120 O3 L4"\n20 PLAY "CDE;FGAB"\n',
    "play-lengths.txt": b"T255 L64 " + b"C D " * 40 + b"T32 C1..........\n",
    "play-errors.txt": b"T120 C H\n",
    "play-out-of-range.txt": b"T20 O7 N85 L0 C65 X$\n",
    "abc-reel.abc": b"X:1\nT:Reel\nM:C|\nL:1/8\nQ:1/4=180\nK:Ador\n|:eA~A2 !trill!BAGB|\"Am\"A2 (3Bcd e2dB|\n"
                    b"[1 GABG dGBG:|[2 GABd g2fg||\nw: la la\n",
    "abc-every-rule.abc": b"%abc-2.1\nX:3\nT:Rules\nM:6/8\nL:1/8\nP:AB2\nQ:\"Allegro\" 3/8=60\nK:F exp ^f _b\n"
                          b"P:A\n{g}^^c,,3 __d'' =e/ f// z (5abcde [CEG]2- [CEG] x Z2 | [K:HP][M:3/4][L:1/4] A>B C<<D ^/E & F |\n"
                          b"P:B\n[Q:1/4=90] (3:2:4 GABc | G2-|G :: A :| B |1,3 c :|2 d :|4 e |]\n",
    "abc-voices-and-tunes.abc": b"X:1\nK:C\nC\n\nX:2\nV:1 clef=treble\nV:2 octave=-1 name=\"Low voice\"\nK:G\n"
                                b"V:1\nABcd|\nV:2\nGFED|\n[V:1] e4|]\n",
    "abc-errors.abc": b"X:1\nK:Q\nA [CE \"open {g B 0 # ] >\n",
    "abc-without-x.abc": b"T:Fragment\nK:D\nDEF|GAB|\n",
    "abc-deep-endings.abc": b"X:1\nK:C\n" + b"|: A " + b"".join(b"[%d B :| " % n for n in range(1, 40)) + b"|]\n",
})

os.makedirs(HERE, exist_ok=True)
for name, data in FILES.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
