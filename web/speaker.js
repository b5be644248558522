// SPDX-License-Identifier: MIT
// The page's speaker on the browser's sound thread: it plays the pieces of
// sound the program rendered one right after another, so that they join
// sample for sample however late the page's own thread is, and says how far
// it has played. Silence where nothing is queued.
'use strict';

registerProcessor('staverly-speaker', class extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];      // { samples, id }, in playing order
    this.offset = 0;      // samples of the first piece already played
    this.played = 0;      // samples of sound played since the start
    this.blocks = 0;      // blocks since the last report
    this.joining = false; // a fade was taken back: the next tone is to follow at once
    this.gaps = 0;        // times it ran dry waiting for such a tone
    this.port.onmessage = (e) => this.take(e.data);
  }

  take(message) {
    if (message.samples) {
      this.queue.push(message);
      this.joining = false;
    } else if (message.drop !== undefined) {
      // A piece not begun is taken back; one begun or played stays.
      const at = this.queue.findIndex((piece) => piece.id === message.drop);
      const dropped = at > 0 || (at === 0 && this.offset === 0);
      if (dropped) {
        this.queue.splice(at, 1);
        this.joining = true;
      }
      this.port.postMessage({ dropped: message.drop, taken: dropped, played: this.played, frame: currentFrame });
    } else if (message.cut !== undefined) {
      // A stop: all that is queued goes but its next few milliseconds,
      // faded out so that the sound does not end with a click.
      const tail = new Float32Array(message.cut);
      let n = 0;
      let at = this.offset;
      for (const piece of this.queue) {
        while (n < tail.length && at < piece.samples.length) tail[n++] = piece.samples[at++];
        if (n === tail.length) break;
        at = 0;
      }
      for (let i = 0; i < n; ++i) tail[i] *= 1 - i / n;
      this.queue = n > 0 ? [{ samples: tail.subarray(0, n), id: 0 }] : [];
      this.offset = 0;
      this.joining = false;
      this.port.postMessage({ cut: n, played: this.played, frame: currentFrame });
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.queue.length > 0) {
      const piece = this.queue[0].samples;
      const n = Math.min(out.length - i, piece.length - this.offset);
      out.set(piece.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.played += n;
      if (this.offset === piece.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    out.fill(0, i);
    if (i < out.length && this.joining) {
      // The tone that was to follow came too late: a gap in the sound.
      ++this.gaps;
      this.joining = false;
    }
    // Where it stands, every few milliseconds while it plays and once when it runs dry.
    if (i > 0 && (++this.blocks >= 4 || this.queue.length === 0)) {
      this.blocks = 0;
      this.port.postMessage({ played: this.played, frame: currentFrame + out.length, gaps: this.gaps });
    }
    return true;
  }
});
