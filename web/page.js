// SPDX-License-Identifier: MIT
// The page around the program: it draws the screen the program presents on
// the canvas and as text, queues the keys the program takes, plays the
// sound the program renders, and keeps the songs in the browser's storage.
// The program runs on the page's thread and waits (for a key, for a tone)
// by giving the page back its turn, so the page never calls into it: it
// queues, and the program asks (platform/web/library.js).
'use strict';

(function () {
  const COLS = 80, ROWS = 25;
  // The cell in CSS pixels at the canvas's own size; the canvas is scaled
  // to the window and drawn at the display's resolution.
  const CELL_W = 10, CELL_H = 20;
  const HOME = '/home/web_user';
  const SONGS = HOME + '/songs';
  const KEPT = HOME + '/.local/state/staverly';
  // Code page 437: the character each code shows (the control codes as the
  // PC draws them), as the terminal shows them.
  const CP437 = Array.from(' \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\u2302\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00A2\u00A3\u00A5\u20A7\u0192\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u2310\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510\u2514\u2534\u252C\u251C\u2500\u253C\u255E\u255F\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256B\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0\u00A0');
  // The CGA's sixteen colours, by attribute number.
  const PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                   '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
  const FONT = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';

  const canvas = document.getElementById('screen');
  const cursorMark = document.getElementById('cursor');
  const screenText = document.getElementById('screen-text');
  const hint = document.getElementById('hint');
  const statusLine = document.getElementById('status');
  const fileList = document.getElementById('file-list');
  const downloadButton = document.getElementById('download');
  const uploadButton = document.getElementById('upload');
  const uploadFile = document.getElementById('upload-file');
  const keptBox = document.getElementById('kept');
  const keptList = document.getElementById('kept-list');
  const unkeptBox = document.getElementById('unkept');

  function say(text) { statusLine.textContent = text; }

  // ---- The screen ----------------------------------------------------
  // The lines of the box-drawing codes 0xB3-0xDA from the cell's middle:
  // up, right, down, left; 1 a single line, 2 a double one.
  const BOX = {
    0xB3: [1, 0, 1, 0], 0xB4: [1, 0, 1, 1], 0xB5: [1, 0, 1, 2], 0xB6: [2, 0, 2, 1], 0xB7: [0, 0, 2, 1],
    0xB8: [0, 0, 1, 2], 0xB9: [2, 0, 2, 2], 0xBA: [2, 0, 2, 0], 0xBB: [0, 0, 2, 2], 0xBC: [2, 0, 0, 2],
    0xBD: [2, 0, 0, 1], 0xBE: [1, 0, 0, 2], 0xBF: [0, 0, 1, 1], 0xC0: [1, 1, 0, 0], 0xC1: [1, 1, 0, 1],
    0xC2: [0, 1, 1, 1], 0xC3: [1, 1, 1, 0], 0xC4: [0, 1, 0, 1], 0xC5: [1, 1, 1, 1], 0xC6: [1, 2, 1, 0],
    0xC7: [2, 1, 2, 0], 0xC8: [2, 2, 0, 0], 0xC9: [0, 2, 2, 0], 0xCA: [2, 2, 0, 2], 0xCB: [0, 2, 2, 2],
    0xCC: [2, 2, 2, 0], 0xCD: [0, 2, 0, 2], 0xCE: [2, 2, 2, 2], 0xCF: [1, 2, 0, 2], 0xD0: [2, 1, 0, 1],
    0xD1: [0, 2, 1, 2], 0xD2: [0, 1, 2, 1], 0xD3: [2, 1, 0, 0], 0xD4: [1, 2, 0, 0], 0xD5: [0, 2, 1, 0],
    0xD6: [0, 1, 2, 0], 0xD7: [2, 1, 2, 1], 0xD8: [1, 2, 1, 2], 0xD9: [1, 0, 0, 1], 0xDA: [0, 1, 1, 0],
  };
  // The block codes as parts of the cell: x, y, width, height in halves.
  const BLOCKS = { 0xDB: [0, 0, 2, 2], 0xDC: [0, 1, 2, 1], 0xDD: [0, 0, 1, 2], 0xDE: [1, 0, 1, 2], 0xDF: [0, 0, 2, 1] };
  const SHADES = { 0xB0: 0.25, 0xB1: 0.5, 0xB2: 0.75 };

  const draw = canvas.getContext('2d', { alpha: false });
  let shown = new Uint8Array(COLS * ROWS * 2);  // the cells as drawn
  let everDrawn = false;
  let firstFrameMs = null;
  let cursorAt = [0, 0];  // row, column

  // Lines and blocks are drawn, not taken from a font, so that they join
  // from cell to cell whatever font the browser has.
  function drawBox(arms, x, y) {
    const cx = x + CELL_W / 2, cy = y + CELL_H / 2, gap = 1.5;
    draw.lineWidth = 1.2;
    draw.beginPath();
    const ends = [[cx, y], [x + CELL_W, cy], [cx, y + CELL_H], [x, cy]];
    arms.forEach((kind, i) => {
      if (!kind) return;
      const [ex, ey] = ends[i];
      const vertical = i % 2 === 0;
      const offsets = kind === 1 ? [0] : [-gap, gap];
      for (const o of offsets) {
        // Into the middle far enough to meet the crossing line.
        const reach = kind === 1 ? 0.6 : gap + 0.6;
        if (vertical) {
          draw.moveTo(cx + o, ey);
          draw.lineTo(cx + o, cy + (ey < cy ? reach : -reach));
        } else {
          draw.moveTo(ex, cy + o);
          draw.lineTo(cx + (ex < cx ? reach : -reach), cy + o);
        }
      }
    });
    draw.stroke();
  }

  function drawCell(row, col, ch, attr) {
    const x = col * CELL_W, y = row * CELL_H;
    const fg = PALETTE[attr & 0x0F], bg = PALETTE[(attr >> 4) & 0x07];
    draw.fillStyle = bg;
    draw.fillRect(x, y, CELL_W, CELL_H);
    draw.fillStyle = fg;
    draw.strokeStyle = fg;
    if (BOX[ch]) {
      drawBox(BOX[ch], x, y);
    } else if (BLOCKS[ch]) {
      const [bx, by, bw, bh] = BLOCKS[ch];
      draw.fillRect(x + bx * CELL_W / 2, y + by * CELL_H / 2, bw * CELL_W / 2, bh * CELL_H / 2);
    } else if (SHADES[ch]) {
      draw.globalAlpha = SHADES[ch];
      draw.fillRect(x, y, CELL_W, CELL_H);
      draw.globalAlpha = 1;
    } else if (ch !== 0 && ch !== 0x20 && ch !== 0xFF) {
      draw.fillText(CP437[ch], x + CELL_W / 2, y + CELL_H / 2 + 1);
    }
  }

  function drawAll() {
    draw.font = (CELL_H * 0.8) + 'px ' + FONT;
    draw.textAlign = 'center';
    draw.textBaseline = 'middle';
    for (let i = 0; i < COLS * ROWS; ++i) drawCell(Math.floor(i / COLS), i % COLS, shown[2 * i], shown[2 * i + 1]);
  }

  // The canvas drawn at the display's own pixels, for sharp characters at
  // any size.
  function fitCanvas() {
    const scale = (canvas.clientWidth / (COLS * CELL_W)) * (window.devicePixelRatio || 1);
    const width = Math.max(1, Math.round(COLS * CELL_W * scale)), height = Math.max(1, Math.round(ROWS * CELL_H * scale));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    draw.setTransform(scale, 0, 0, scale, 0, 0);
    drawAll();
  }

  function rowText(cells, row) {
    let text = '';
    for (let col = 0; col < COLS; ++col) {
      const ch = cells[2 * (row * COLS + col)];
      text += ch === 0 || ch === 0xFF ? ' ' : CP437[ch];
    }
    return text;
  }

  function present(cells, cursorRow, cursorCol) {
    draw.font = (CELL_H * 0.8) + 'px ' + FONT;
    draw.textAlign = 'center';
    draw.textBaseline = 'middle';
    let changed = false;
    for (let i = 0; i < COLS * ROWS; ++i) {
      const ch = cells[2 * i], attr = cells[2 * i + 1];
      if (everDrawn && shown[2 * i] === ch && shown[2 * i + 1] === attr) continue;
      shown[2 * i] = ch;
      shown[2 * i + 1] = attr;
      drawCell(Math.floor(i / COLS), i % COLS, ch, attr);
      changed = true;
    }
    cursorAt = [cursorRow, cursorCol];
    cursorMark.style.left = (100 * cursorCol / COLS) + '%';
    cursorMark.style.top = (100 * cursorRow / ROWS) + '%';
    cursorMark.hidden = false;
    if (changed || !everDrawn) {
      const rows = [];
      for (let row = 0; row < ROWS; ++row) rows.push(rowText(shown, row));
      screenText.textContent = rows.join('\n');
    }
    if (!everDrawn) {
      everDrawn = true;
      requestAnimationFrame(() => { firstFrameMs = performance.now(); });
    }
  }

  // ---- Keys ----------------------------------------------------------
  const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock',
                                 'ScrollLock', 'Fn', 'FnLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock']);
  const keys = [];            // keydowns the program has not taken yet
  let keyWaiter = null;       // the program, waiting for the next one
  let lastKeyAt = null;       // when the key the program waited for came, on the page's clock
  let keyToSound = null;      // from that key to its sound: { page, system } in ms

  // The keydowns the program takes, kept from the browser. The browser keeps
  // what it needs to stay usable and the editor has no use for: Tab (moves
  // between the page's buttons), F11 (full screen), F12 (developer tools),
  // Ctrl with a typing key other than C, Y and Z (zoom, reload, find ...),
  // Alt with a letter (the browser's menus), and everything with Meta
  // (Command, the Windows key). Ctrl+W, Ctrl+T, Ctrl+N and Ctrl+Tab are
  // the browser's whatever a page does.
  function taken(e) {
    if (e.metaKey || MODIFIER_KEYS.has(e.key) || e.isComposing || e.key === 'Dead' || e.key === 'Process') return false;
    if (e.key === 'Tab' && !e.ctrlKey && !e.altKey) return false;
    if (e.key === 'F11' || e.key === 'F12') return false;
    const typing = Array.from(e.key).length === 1;
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if (typing && e.ctrlKey && !e.altKey && !altGraph && !/^Key[CYZ]$/.test(e.code)) return false;
    if (typing && e.altKey && !e.ctrlKey && !altGraph && /^Key[A-Z]$/.test(e.code)) return false;
    return true;
  }

  function onKeyDown(e) {
    const target = e.target;
    if (target !== canvas && target !== document.body && target !== document.documentElement) {
      // A button or a field has the key; Esc gives the keys back to the program.
      if (e.key === 'Escape' && target.tagName !== 'INPUT') {
        canvas.focus();
        e.preventDefault();
      }
      return;
    }
    if (!taken(e)) return;
    e.preventDefault();
    sound.start();  // a key is what lets a page make sound
    const modifiers = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0) |
                      (e.getModifierState && e.getModifierState('AltGraph') ? 16 : 0);
    keys.push({ key: e.key, code: e.code, modifiers: modifiers });
    // A key's way to its sound is timed from a key the program was waiting for.
    lastKeyAt = keyWaiter && songsReady ? e.timeStamp : null;
    wakeForKey();
  }

  // The program's first screen comes before the songs are read from the
  // browser's storage; its keys wait for them, so that nothing it does
  // with a song finds them missing.
  let songsReady = false;

  function wakeForKey() {
    if (keyWaiter && songsReady && keys.length > 0) {
      const wake = keyWaiter;
      keyWaiter = null;
      wake();
    }
  }

  function keyCount() { return songsReady ? keys.length : 0; }

  function whenKey(wake) {
    keyWaiter = wake;
    wakeForKey();
  }

  // ---- Sound ---------------------------------------------------------
  // The tones the program renders go to the speaker on the sound thread
  // (speaker.js), which plays them back to back: the notes join sample for
  // sample. After each tone comes the synthesiser's fade into silence, which
  // the program takes back when the next tone follows in time. Positions
  // are counted in samples of the speaker's sound, from its start.
  const SAMPLE_RATE = 48000;
  const CUT_FRAMES = SAMPLE_RATE / 200;  // a stopped tone fades out in 5 ms
  const sound = {
    context: null,
    output: null,       // where the speaker's sound goes, before the speakers
    speaker: null,      // the speaker on the sound thread, once loaded
    queuedUntil: 0,     // the speaker's position once what is queued has played
    heard: { played: 0, frame: 0 },  // its last report: how far it had played, at which frame of the clock
    fade: null,         // the id of the fade queued after the last tone
    pieces: 0,          // ids of the pieces sent
    answers: new Map(), // fades asked back, by id: what to do with the answer
    breaks: 0,          // tones that did not join the one before: its fade had begun or played
    gaps: 0,            // tones that came too late to join it: the speaker ran dry first
    cutGuess: 0,        // where the last stop was thought to leave the speaker
    start() {
      if (!this.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
          this.context = new Context({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
        } catch (err) {
          return;
        }
        this.output = this.context.createGain();
        this.output.connect(this.context.destination);
        if (!this.context.audioWorklet) return;
        this.context.audioWorklet.addModule('speaker.js').then(() => {
          const node = new AudioWorkletNode(this.context, 'staverly-speaker',
                                            { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
          node.port.onmessage = (e) => this.heardFrom(e.data);
          node.connect(this.output);
          this.speaker = node;
        }, (err) => say('No sound: the page\'s speaker could not be loaded (' + err + ')'));
      }
      if (this.context.state === 'suspended') this.context.resume().catch(() => {});
    },
    running() { return this.speaker !== null && this.context.state === 'running'; },
    heardFrom(message) {
      if (message.played !== undefined) this.heard = { played: message.played, frame: message.frame };
      if (message.gaps !== undefined) this.gaps = message.gaps;
      if (message.cut !== undefined) {
        // Where the stop really left the speaker, for the guess made when it was asked.
        this.queuedUntil += message.played + message.cut - this.cutGuess;
      }
      if (message.dropped !== undefined) {
        const answer = this.answers.get(message.dropped);
        this.answers.delete(message.dropped);
        if (answer) answer(message.taken);
      }
    },
    // How far the speaker has played by now: its last report, and the clock since.
    played() {
      if (!this.running()) return -1;
      const since = Math.max(0, this.context.currentTime * SAMPLE_RATE - this.heard.frame);
      return Math.min(this.queuedUntil, this.heard.played + since);
    },
    // Takes back the fade after the last tone unless it has begun; answers
    // whether it did.
    dropFade(answer) {
      const id = this.fade;
      this.fade = null;
      if (id === null || !this.running()) return answer(false);
      // Played out already, as the speaker said: no need to ask it.
      if (this.heard.played >= this.queuedUntil) {
        ++this.breaks;
        return answer(false);
      }
      this.answers.set(id, (taken) => {
        if (taken) this.queuedUntil -= this.fadeLength;
        else ++this.breaks;
        answer(taken);
      });
      this.speaker.port.postMessage({ drop: id });
    },
    // Stops the sound at once: what is queued goes, but for a few
    // milliseconds faded out.
    cut() {
      this.fade = null;
      if (!this.running()) return;
      const now = this.played();
      this.cutGuess = now + Math.min(CUT_FRAMES, this.queuedUntil - now);
      this.queuedUntil = this.cutGuess;
      this.speaker.port.postMessage({ cut: CUT_FRAMES });
    },
    queue(tone, fade) {
      if (!this.running() || tone.length === 0) return -1;
      const ahead = Math.max(0, this.queuedUntil - this.played());
      const copy = (samples) => ({ samples: Float32Array.from(samples), id: ++this.pieces });
      this.speaker.port.postMessage(copy(tone));
      const after = copy(fade);
      this.speaker.port.postMessage(after);
      this.fade = after.id;
      this.fadeLength = fade.length;
      const end = this.queuedUntil + tone.length;
      this.queuedUntil = end + fade.length;
      if (lastKeyAt !== null) {
        // From the key to its tone at the speakers: the page's time and the
        // sound queued before it, then the sound system's own buffers.
        keyToSound = {
          page: performance.now() - lastKeyAt + ahead * 1000 / SAMPLE_RATE,
          system: ((this.context.baseLatency || 0) + (this.context.outputLatency || 0)) * 1000,
        };
        lastKeyAt = null;
      }
      return end;
    },
  };

  // ---- Songs in the browser's storage --------------------------------
  // The files under the home folder are kept in IndexedDB, a record for
  // each file and folder under its path ({ timestamp, mode, contents }),
  // and read back into the page's memory when it starts. Every way the
  // storage can fail is heard: refused (site data blocked), full, a write
  // taken back, no answer at all. The songs then stay in the page's memory,
  // the page says so and offers what is not kept for download; nothing the
  // program does waits for the storage.
  const DB_NAME = HOME, DB_VERSION = 21, DB_STORE = 'FILE_DATA';
  const STORAGE_PATIENCE_MS = 10000;  // an answer not come by then is a failure
  let FS = null;
  let db = null;                // the storage, once open and read
  let storage = 'none';         // 'browser' once the songs are kept in IndexedDB
  let stored = new Map();       // what the storage holds: each path's size and time
  let tried = '';               // the files as at the last write that failed
  let trouble = null;           // why the storage failed last, null while it works
  let syncing = false, syncAgain = false;
  let settledWaiters = [];

  // A request to the storage as a promise, failed by an exception, an
  // error, an abort or the storage's silence.
  function storageRequest(start) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the browser did not answer')), STORAGE_PATIENCE_MS);
      const ending = (how) => (value) => { clearTimeout(timer); how(value); };
      try {
        start(ending(resolve), ending(reject));
      } catch (err) {
        ending(reject)(err);
      }
    });
  }

  function openStorage() {
    return storageRequest((resolve, reject) => {
      const request = indexedDB.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = () => {
        const opened = request.result;
        const files = opened.objectStoreNames.contains(DB_STORE) ? request.transaction.objectStore(DB_STORE)
                                                                  : opened.createObjectStore(DB_STORE);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  // Runs work on the files' store in one transaction; resolves with what
  // work returns once the transaction has completed.
  function storageTransaction(mode, work) {
    return storageRequest((resolve, reject) => {
      const t = db.transaction([DB_STORE], mode);
      // An error reaches the transaction from its request before the abort says why.
      const failed = (e) => reject(t.error || (e && e.target && e.target.error) ||
                                   new Error('the browser took the change back'));
      t.onerror = failed;
      t.onabort = failed;
      let result;
      t.oncomplete = () => resolve(result);
      try {
        result = work(t.objectStore(DB_STORE));
      } catch (err) {
        try { t.abort(); } catch (ignored) { /* already ended */ }
        throw err;
      }
    });
  }

  function readStored() {
    return storageTransaction('readonly', (files) => {
      const entries = new Map();
      const cursor = files.openCursor();
      cursor.onsuccess = () => {
        if (!cursor.result) return;
        entries.set(cursor.result.key, cursor.result.value);
        cursor.result.continue();
      };
      return entries;
    });
  }

  // Every file and folder under the home folder: its stat and what the
  // storage must hold of it (size and time).
  function localFiles() {
    const files = new Map();
    (function walk(dir) {
      let names = [];
      try { names = FS.readdir(dir); } catch (err) { return; }
      for (const name of names.sort()) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const st = FS.stat(path);
        const folder = FS.isDir(st.mode);
        files.set(path, { st, folder, mark: (folder ? 'd' : st.size) + ':' + st.mtime.getTime() });
        if (folder) walk(path);
      }
    })(HOME);
    return files;
  }

  function marksOf(files) {
    return Array.from(files, ([path, f]) => path + '=' + f.mark).join('|');
  }

  // The songs read from the storage into the page's memory, each with its time.
  function restore(entries) {
    for (const path of Array.from(entries.keys()).sort()) {
      const entry = entries.get(path);
      try {
        if (FS.isDir(entry.mode)) FS.mkdirTree(path);
        else FS.writeFile(path, entry.contents);
        const time = new Date(entry.timestamp).getTime();
        FS.utime(path, time, time);
      } catch (err) {
        console.warn('Not read back from the browser: ' + path + ' (' + err + ')');
      }
    }
  }

  function settle() {
    if (syncing) return;
    const waiters = settledWaiters;
    settledWaiters = [];
    waiters.forEach((w) => w());
  }

  // What the storage failed with, in words.
  function reasonOf(err) {
    if (!err) return 'no reason given';
    if (err.name === 'QuotaExceededError') return 'its storage for this site is full';
    return err.message ? (err.name && err.name !== 'Error' ? err.name + ': ' : '') + err.message : String(err);
  }

  // The files that changed since the storage last took them, offered for
  // download while the storage fails: a song saved or exported under its
  // name, the song not saved as such. With no storage at all, the song list
  // offers the songs, and the song not saved is offered here.
  function offerUnkept(files) {
    unkeptBox.textContent = '';
    if (!trouble) return;
    for (const [path, f] of files) {
      if (f.folder || (db && stored.get(path) === f.mark)) continue;
      const inSongs = db && path.startsWith(SONGS + '/'), kept = path.startsWith(KEPT + '/');
      if (!inSongs && !kept) continue;
      const name = path.slice(path.lastIndexOf('/') + 1);
      const get = document.createElement('button');
      get.type = 'button';
      get.textContent = kept ? 'Download the song not saved' : 'Download ' + name;
      get.onclick = () => { offerFile(name, FS.readFile(path)); canvas.focus(); };
      unkeptBox.appendChild(get);
    }
  }

  function storageFailed(err, files) {
    trouble = reasonOf(err);
    say('The songs could not be kept in this browser (' + trouble + '): they stay on this page until it ' +
        'closes; download what you want to keep');
    offerUnkept(files);
  }

  // Copies what changed to the browser's storage: after every save, export
  // or kept song, whenever the program waits for a key.
  function keepFiles() {
    if (!songsReady) return;
    const files = localFiles();
    listFiles();
    const marks = new Map(Array.from(files, ([path, f]) => [path, f.mark]));
    const changed = Array.from(files).filter(([path, f]) => stored.get(path) !== f.mark);
    const gone = Array.from(stored.keys()).filter((path) => !files.has(path));
    if (changed.length === 0 && gone.length === 0) {
      if (trouble && db) {
        trouble = null;
        say('');
        offerUnkept(files);
      }
      return settle();
    }
    if (!db) {
      // No storage: the songs are in memory alone, as the page said at the start.
      stored = marks;
      offerUnkept(files);
      return settle();
    }
    if (syncing) {
      syncAgain = true;
      return;
    }
    if (trouble) {
      offerUnkept(files);
      // Tried as they are, and failed: tried again when something changes.
      if (marksOf(files) === tried) return settle();
    }
    syncing = true;
    storageTransaction('readwrite', (store) => {
      for (const [path, f] of changed) {
        const entry = { timestamp: f.st.mtime, mode: f.st.mode };
        if (!f.folder) entry.contents = FS.readFile(path);
        store.put(entry, path);
      }
      for (const path of gone) store.delete(path);
    }).then(() => {
      stored = marks;
      if (trouble) {
        trouble = null;
        say('The songs are kept in this browser again');
        offerUnkept(files);
      }
    }, (err) => {
      tried = marksOf(files);
      storageFailed(err, files);
    }).then(() => {
      syncing = false;
      if (syncAgain) {
        syncAgain = false;
        keepFiles();
      } else {
        settle();
      }
    });
  }

  // Resolves once every change has been copied to the storage, or tried.
  function settled() {
    return new Promise((resolve) => {
      settledWaiters.push(resolve);
      keepFiles();
    });
  }

  function songFiles() {
    let names = [];
    try { names = FS.readdir(SONGS); } catch (err) { return []; }
    return names.filter((name) => !name.startsWith('.') && FS.isFile(FS.stat(SONGS + '/' + name).mode))
                .sort((a, b) => a.localeCompare(b));
  }

  function listFiles() {
    const chosen = fileList.value;
    const names = songFiles();
    fileList.textContent = '';
    for (const name of names) {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name + ' (' + FS.stat(SONGS + '/' + name).size + ' bytes)';
      fileList.appendChild(option);
    }
    if (names.includes(chosen)) fileList.value = chosen;
    downloadButton.disabled = names.length === 0;
  }

  const TYPES = { sng: 'application/octet-stream', wav: 'audio/wav', mid: 'audio/midi', midi: 'audio/midi',
                  txt: 'text/plain', mml: 'text/plain', abc: 'text/vnd.abc',
                  musicxml: 'application/vnd.recordare.musicxml+xml', xml: 'application/xml' };

  function offerFile(name, bytes) {
    const ext = name.includes('.') ? name.split('.').pop().toLowerCase() : '';
    const url = URL.createObjectURL(new Blob([bytes], { type: TYPES[ext] || 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function download() {
    const name = fileList.value;
    if (!name) return;
    offerFile(name, FS.readFile(SONGS + '/' + name));
    say('Downloaded ' + name);
    canvas.focus();
  }

  // The names the song list shows: 1 to 8 characters, a letter first, no
  // blanks; the loader finds them in any letter case.
  function songNameOk(name) {
    return /^[^\s\/.]{1,8}$/u.test(name) && Array.from(name).length <= 8 && /^\p{L}/u.test(name) &&
           Array.from(name).every((c) => CP437.indexOf(c) >= 32);
  }

  function songTaken(name) {
    const wanted = (name + '.sng').toLowerCase();
    return songFiles().some((n) => n.toLowerCase() === wanted);
  }

  // A name for an uploaded song: the file's own where the song list can show
  // it, else its letters and digits cut to 8; a name already here gets a
  // number instead of its last letters, so no song is replaced.
  function uploadName(fileName) {
    let base = fileName.replace(/\.sng$/i, '');
    if (!songNameOk(base)) {
      base = Array.from(base).filter((c) => /[\p{L}\p{N}_-]/u.test(c) && CP437.indexOf(c) >= 32).join('');
      if (!/^\p{L}/u.test(base)) base = 'song' + base;
      base = Array.from(base).slice(0, 8).join('');
    }
    let name = base;
    for (let n = 2; songTaken(name); ++n) {
      const digits = String(n);
      name = Array.from(base).slice(0, 8 - digits.length).join('') + digits;
    }
    return name;
  }

  function upload(file) {
    if (!songsReady) {
      say('The songs kept in this browser are still being read: upload again in a moment');
      return Promise.resolve();
    }
    if (!/\.sng$/i.test(file.name)) {
      say('Only songs (.sng files) can be uploaded; ' + file.name + ' is not one');
      return Promise.resolve();
    }
    return file.arrayBuffer().then((data) => {
      // Checked as the program checks a song it is given to open: a text,
      // a MIDI file or a sound file named .sng is not taken for one.
      // The program reads it from the file it names (staverly_upload_refused
      // in builds/web.cpp); it does not wait there, so it may be asked
      // while it waits for a key.
      const trial = HOME + '/.upload.sng';
      FS.writeFile(trial, new Uint8Array(data));
      let refused;
      try {
        refused = Module.UTF8ToString(Module._staverly_upload_refused());
      } finally {
        FS.unlink(trial);
      }
      if (refused) {
        say('Cannot upload ' + file.name + ': ' + refused);
        return;
      }
      const name = uploadName(file.name);
      FS.writeFile(SONGS + '/' + name + '.sng', new Uint8Array(data));
      const asked = file.name.replace(/\.sng$/i, '');
      say(name === asked ? 'Uploaded ' + file.name
                         : 'Uploaded ' + file.name + ' as ' + name + '.sng' +
                           (songNameOk(asked) ? ' (' + asked + ' was taken)' : ' (a song name is 8 letters or digits at most)'));
      keepFiles();
      listFiles();
      fileList.value = name + '.sng';
    }, (err) => say('Could not read ' + file.name + ': ' + err));
  }

  // ---- Songs kept from an earlier visit ------------------------------
  function keptSongs() {
    let names = [];
    try { names = FS.readdir(KEPT); } catch (err) { return []; }
    return names.filter((n) => /^recovered-\d{8}-\d{6}(-\d+)?\.sng$/.test(n)).sort().reverse();
  }

  function keptWhen(name) {
    const m = /^recovered-(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)/.exec(name);
    return m ? m[1] + '-' + m[2] + '-' + m[3] + ' ' + m[4] + ':' + m[5] : name;
  }

  function offerKept() {
    keptList.textContent = '';
    const names = keptSongs();
    keptBox.hidden = names.length === 0;
    for (const name of names) {
      const path = KEPT + '/' + name;
      const notes = Math.floor(FS.stat(path).size / 4);
      const item = document.createElement('li');
      const what = document.createElement('span');
      what.textContent = notes + (notes === 1 ? ' note' : ' notes') + ', kept ' + keptWhen(name) + ' ';
      const field = document.createElement('input');
      field.type = 'text';
      field.size = 9;
      field.maxLength = 8;
      field.placeholder = 'name';
      field.setAttribute('aria-label', 'Name for the song');
      const keep = document.createElement('button');
      keep.textContent = 'Add to my songs';
      const get = document.createElement('button');
      get.textContent = 'Download';
      const drop = document.createElement('button');
      drop.textContent = 'Discard';
      const done = () => {
        item.remove();
        keptBox.hidden = keptList.children.length === 0;
        keepFiles();
        listFiles();
        canvas.focus();
      };
      keep.onclick = () => {
        const wanted = field.value.trim();
        if (!songNameOk(wanted)) {
          say('A song name is 1 to 8 characters, a letter first, without blanks');
          field.focus();
        } else if (songTaken(wanted)) {
          say('There is a song named ' + wanted + ' already: choose another name');
          field.focus();
        } else {
          FS.writeFile(SONGS + '/' + wanted + '.sng', FS.readFile(path));
          FS.unlink(path);
          say('The song is ' + wanted + ' in your songs: [2] plays it, [4] alters it');
          done();
        }
      };
      field.onkeydown = (e) => { if (e.key === 'Enter') keep.onclick(); };
      get.onclick = () => { offerFile(name, FS.readFile(path)); canvas.focus(); };
      drop.onclick = () => { FS.unlink(path); say('The kept song is discarded'); done(); };
      item.append(what, field, keep, get, drop);
      keptList.appendChild(item);
    }
  }

  // ---- Start and end -------------------------------------------------
  function mountSongs() {
    FS = Module.FS;
    FS.mkdirTree(HOME);
    const ready = () => {
      FS.mkdirTree(SONGS);
      FS.chdir(SONGS);
      offerKept();
      listFiles();
      songsReady = true;
      wakeForKey();
      keepFiles();
    };
    const load = () => {
      let opened;
      openStorage().then((found) => {
        opened = found;
        db = found;
        return readStored();
      }).then((entries) => {
        restore(entries);
        stored = new Map();
        for (const [path, f] of localFiles()) if (entries.has(path)) stored.set(path, f.mark);
        storage = 'browser';
      }).catch((err) => {
        db = null;
        if (opened) opened.close();
        trouble = reasonOf(err);
        say('This browser keeps no songs for the page (' + trouble + '): they last until it closes; ' +
            'download what you want to keep');
      }).then(ready);
    };
    if (!navigator.locks) {
      load();
      return;
    }
    // One tab at a time has the songs: each copies its picture of the folder
    // to the browser's storage, and two would undo each other's saves. A
    // second tab waits for the first to close.
    const notice = setTimeout(() => {
      say('Staverly is open in another tab of this browser, with your songs: close that tab to go on here');
    }, 300);
    const goOn = () => {
      clearTimeout(notice);
      if (statusLine.textContent.startsWith('Staverly is open in another tab')) say('');
      load();
    };
    let held;
    try {
      held = navigator.locks.request('staverly-songs', () => {
        goOn();
        return new Promise(() => {});  // held while the page is open
      });
    } catch (err) {
      held = Promise.reject(err);
    }
    // Refused (site data blocked for the site): no other tab can hold the
    // songs either; the storage is tried all the same, and says why it fails.
    held.catch(goOn);
  }

  function ended(code) {
    hint.textContent = code === 0 ? 'Staverly has ended. '
                     : code === 130 ? 'Staverly was ended by Ctrl+C. '
                     : 'Staverly has ended (exit code ' + code + '). ';
    const again = document.createElement('button');
    again.textContent = 'Start again';
    again.onclick = () => location.reload();
    hint.appendChild(again);
    again.focus();
    cursorMark.hidden = true;
  }

  downloadButton.onclick = download;
  uploadButton.onclick = () => uploadFile.click();
  uploadFile.onchange = () => {
    const file = uploadFile.files[0];
    uploadFile.value = '';
    if (file) upload(file).then(() => canvas.focus());
  };
  document.addEventListener('keydown', onKeyDown);
  canvas.addEventListener('mousedown', () => { canvas.focus(); sound.start(); });
  addEventListener('pagehide', keepFiles);
  new ResizeObserver(fitCanvas).observe(canvas);

  const page = {
    keys, keyCount, whenKey, present, sound, keepFiles, ended,
    // For the tests and the benchmarks: the screen's text, when the storage
    // has every change, the first frame's time and the last key's way to
    // its sound.
    screenRows: () => screenText.textContent.split('\n'),
    waiting: () => songsReady && keys.length === 0 && keyWaiter !== null,
    cursor: () => cursorAt.slice(),
    settled,
    storage: () => storage,
    firstFrameMs: () => firstFrameMs,
    keyToSound: () => keyToSound,
  };
  window.staverly = page;
  window.Module = {
    page: page,
    preRun: [mountSongs],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      hint.textContent = 'Staverly stopped: ' + what + '. Reload the page to start again.';
    },
  };
  fitCanvas();
  canvas.focus();
  const program = document.createElement('script');
  program.src = 'staverly.js';
  program.onerror = () => { hint.textContent = 'Staverly could not be loaded (staverly.js is missing).'; };
  document.body.appendChild(program);
})();
