#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page's speaker in headless Chromium (started without any autoplay
flag): nothing of sound before the first key, the first key starts it, and
a tap on the page's sound output hears each note entered at its pitch and
length, sample for sample what `staverly export` writes for the same notes;
Esc or Ctrl+C stops a playback at once."""
import array
import base64
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from recording import RATE, assert_tones  # noqa: E402
from browser import PROGRAMS, Browser, Server, run_tests  # noqa: E402

# Everything the page sends to the speakers, kept as it passes: a worklet
# on the sound thread copies each block and posts it in pieces, so that a
# busy page loses nothing of it.
TAP = """(async () => {
  const sound = staverly.sound;
  window.tapped = [];
  const code = `registerProcessor('tap', class extends AudioWorkletProcessor {
    constructor() { super(); this.piece = []; }
    process(inputs, outputs) {
      const input = inputs[0][0];
      const block = input ? Float32Array.from(input) : new Float32Array(128);
      this.piece.push(block);
      if (this.piece.length === 32) { this.port.postMessage(this.piece); this.piece = []; }
      return true;
    }
  });`;
  await sound.context.audioWorklet.addModule(URL.createObjectURL(new Blob([code], {type: 'text/javascript'})));
  const tap = new AudioWorkletNode(sound.context, 'tap', {numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1]});
  tap.port.onmessage = (e) => { for (const block of e.data) tapped.push(block); };
  sound.output.connect(tap);
  tap.connect(sound.context.destination);
  window.tapNode = tap;
  return true;
})()"""
# What the tap heard, as 16-bit samples low byte first, in base64.
TAPPED = """(() => {
  let n = 0;
  for (const b of tapped) n += b.length;
  const bytes = new Uint8Array(2 * n);
  let i = 0;
  for (const b of tapped) for (const x of b) {
    const s = Math.max(-32768, Math.min(32767, Math.round(x * 32768)));
    bytes[i++] = s & 0xff;
    bytes[i++] = (s >> 8) & 0xff;
  }
  let text = '';
  for (let j = 0; j < bytes.length; j += 8192) text += String.fromCharCode.apply(null, bytes.subarray(j, j + 8192));
  return btoa(text);
})()"""

# Tempo 5: a quarter lasts 60 ticks. The bottom line, then the line above.
NOTES = [(330, 60), (349, 60)]


def recorded_tones(samples):
    """(Hz, frames) of each stretch of one pitch, from the upward zero
    crossings (as tests/e2e/test_note_entry.py reads them)."""
    crossings = []
    for i in range(1, len(samples)):
        a, b = samples[i - 1], samples[i]
        if a < 0 <= b:
            crossings.append(i - 1 + (-a) / (b - a))
    tones = []
    first = prev = None
    periods, count = 0.0, 0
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
        periods, count = 0.0, 0
    if count:
        tones.append((first, prev, periods / count, count))
    return [(RATE / period, last - first + period) for first, last, period, count in tones if count >= 8]


def exported_samples(notes):
    """The samples of the WAV file `staverly export` writes for the notes."""
    with tempfile.TemporaryDirectory() as work:
        song = os.path.join(work, "tune.sng")
        with open(song, "wb") as f:
            for hz, ticks in notes:
                f.write(bytes([hz & 0xFF, hz >> 8, ticks & 0xFF, ticks >> 8]))
        wav = os.path.join(work, "tune.wav")
        subprocess.run([PROGRAMS["staverly"], "export", song, wav], check=True)
        samples = array.array("h")
        with open(wav, "rb") as f:
            samples.frombytes(f.read()[44:])
    if sys.byteorder == "big":
        samples.byteswap()
    return samples


class SoundTest(unittest.TestCase):
    def test_the_first_key_starts_the_sound_and_each_note_is_heard(self):
        with Server() as server, Browser() as browser:
            page = browser.open(server.url)
            page.main_menu()
            # Nothing of sound before a key: a page may not start it alone.
            self.assertIsNone(page.evaluate("staverly.sound.context"))
            page.type("1")
            page.wait_for(lambda: page.evaluate("staverly.sound.context && staverly.sound.context.state")
                          == "running", what="the first key to start the sound")
            for row, question, answer in [(18, "Bass or treble clef (B/T)? ", "t"),
                                          (19, "Adjust octave up or down (U/D)? ", ""),
                                          (20, "How many beats per measure? ", "4"),
                                          (21, "How many beats per whole note? ", "4")]:
                page.answer(row, question, answer)
            page.wait_text(22, 5, "Enter tempo (0-9): ")
            page.evaluate(TAP, wait=True)
            page.type("5")
            page.press("Enter")
            page.wait_text(23, 33, "Hit ? for help")
            page.wait_idle()
            page.press("F5", "+", "Up", "+")
            page.wait_idle()
            self.assertEqual(page.text_at(0, 70, 7), "count=1", page.dump())
            # Until all has played, and the tap's own buffer after it.
            page.wait_for(lambda: page.evaluate(
                "staverly.sound.played() >= staverly.sound.queuedUntil && tapped.length >= 32 &&"
                " tapped.slice(-32).every((b) => b.every((x) => x === 0))"),
                what="the notes to play out")
            heard = array.array("h")
            heard.frombytes(base64.b64decode(page.evaluate(TAPPED)))
            if sys.byteorder == "big":
                heard.byteswap()
            key_to_sound = page.evaluate("staverly.keyToSound()")
            joined = page.evaluate("staverly.sound.breaks + staverly.sound.gaps") == 0

        assert_tones(self, recorded_tones(heard), NOTES, 0.01)
        # Sample for sample the synthesiser's sound, as the export writes it:
        # the first note always; the second joined to it without a break
        # whenever the page had it queued in time (a machine that holds the
        # page back longer than the tone's lead breaks the join, as it would
        # a sound device's).
        exported = exported_samples(NOTES)
        start = next(i for i, s in enumerate(heard) if s != 0)
        first = next(i for i, s in enumerate(exported) if s != 0)
        one_note = NOTES[0][1] * 480 - first
        self.assertTrue(heard[start:start + one_note] == exported[first:first + one_note],
                        "the tap heard other samples than the synthesiser's")
        if joined:
            heard_run = heard[start:start + len(exported) - first]
            self.assertTrue(heard_run == exported[first:], "the notes did not join as the synthesiser joins them")
            self.assertTrue(all(s == 0 for s in heard[start + len(exported) - first:]))
        self.assertIsNotNone(key_to_sound)

    def test_esc_or_ctrl_c_stops_a_playback_at_once(self):
        # A tone of 285 s (the bytes of a text file's "oo"), twice.
        with tempfile.TemporaryDirectory() as work:
            song = os.path.join(work, "long.sng")
            with open(song, "wb") as f:
                f.write(bytes([0x4A, 0x01, 0x6F, 0x6F]) * 2)
            with Server() as server, Browser() as browser:
                page = browser.open(server.url)
                page.main_menu()
                node = page.call("Runtime.evaluate", expression="document.getElementById('upload-file')")
                page.call("DOM.setFileInputFiles", files=[song], objectId=node["result"]["objectId"])
                page.wait_for(lambda: page.evaluate("document.getElementById('status').textContent")
                              == "Uploaded long.sng", what="the upload")
                page.type("x")  # starts the sound; the menu takes it for nothing
                page.wait_for(lambda: page.evaluate("staverly.sound.running()"), what="the sound to start")
                page.main_menu()
                for key in ("Esc", "Ctrl+c"):
                    page.song_list("2")
                    page.type("long")
                    page.press("Enter")
                    page.wait_for(lambda: page.evaluate("staverly.sound.queuedUntil - staverly.sound.played()")
                                  > 100 * 48000, what="the long tone to play")
                    page.press(key)
                    if key == "Esc":
                        # The next song is asked for, and the tone has stopped.
                        page.wait_idle()
                        page.wait_for(lambda: page.evaluate(
                            "staverly.sound.played() >= staverly.sound.queuedUntil"), what="the sound to stop")
                        page.press("Enter")
                        page.main_menu()
                    else:
                        # Ctrl+C at the question that follows ends the program, as at any question.
                        page.wait_for(lambda: "ended by Ctrl+C" in page.evaluate(
                            "document.getElementById('hint').textContent"), what="the program to end")
                        page.wait_for(lambda: page.evaluate(
                            "staverly.sound.played() >= staverly.sound.queuedUntil"), what="the sound to stop")


if __name__ == "__main__":
    run_tests()
