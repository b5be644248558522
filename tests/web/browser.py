# SPDX-License-Identifier: MIT
"""The web page's test harness: the built page (build/web) served on
127.0.0.1, run in headless Chromium, driven over Chromium's debugging pipe
(JSON messages on file descriptors 3 and 4, each ending in a NUL byte), with
the standard library alone.

    from browser import Browser, Server, run_tests

    class MenuTest(unittest.TestCase):
        def test_menu(self):
            with Server() as server, Browser() as browser:
                page = browser.open(server.url)
                page.main_menu()
                page.type("1")

The page's methods follow the terminal harness (tests/e2e/harness.py):
main_menu, open_editor, save_as, song_list, answer, press, type,
wait_text, wait_idle, text_at, row_text, dump. Keys go in as the browser's
own input events (Input.dispatchKeyEvent), which count as the user's: the
first one may start the page's sound. Waiting never uses fixed sleeps.
"""
import argparse
import fcntl
import functools
import http.server
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# Where the built page is, filled from the command line by run_tests(), and
# the native programs the page is compared with.
PAGE_DIR = None
PROGRAMS = {}

# Generous: the machine may be busy building and running other tests.
TIMEOUT = 30.0

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--remote-debugging-pipe", "--window-size=1024,900"]


def chromium_path():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no chromium to run the page in: scripts/install-deps installs it")


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm",
                                                                                 ".js": "text/javascript"})

    def log_message(self, *args):
        pass


class Server:
    """The page's folder served on 127.0.0.1, on a port of its own (the
    browser's storage belongs to the origin, port included: a test that
    reloads keeps its server)."""

    def __init__(self, directory=None):
        self.directory = directory or PAGE_DIR
        handler = functools.partial(_QuietHandler, directory=self.directory)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
        return False


class CdpError(Exception):
    pass


class Browser:
    """Headless Chromium with a new, empty profile of its own."""

    def __init__(self, downloads=None, site_data_blocked=False):
        self.profile = tempfile.mkdtemp(prefix="staverly-chromium-")
        self.downloads = downloads
        if site_data_blocked:
            # The user's content setting that keeps every site from storing
            # anything (cookies and site data alike).
            os.mkdir(os.path.join(self.profile, "Default"))
            with open(os.path.join(self.profile, "Default", "Preferences"), "w") as f:
                json.dump({"profile": {"default_content_setting_values": {"cookies": 2}}}, f)
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def pipes_on_3_and_4():
            # Copies above both first, so that neither lands on the other.
            commands = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            answers = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        argv = [chromium_path()] + CHROMIUM_FLAGS + ["--user-data-dir=" + self.profile, "about:blank"]
        self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, preexec_fn=pipes_on_3_and_4, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._lock = threading.Lock()
        self._answers = {}
        self._answered = threading.Condition(self._lock)
        self.events = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        if downloads:
            self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                      eventsEnabled=True)

    # --- the pipe -----------------------------------------------------------
    def _read(self):
        buffered = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._answers[None] = "closed"
                    self._answered.notify_all()
                return
            buffered += chunk
            while b"\0" in buffered:
                message, buffered = buffered.split(b"\0", 1)
                msg = json.loads(message)
                if "id" in msg:
                    with self._lock:
                        self._answers[msg["id"]] = msg
                        self._answered.notify_all()
                else:
                    self.events.put(msg)

    def call(self, method, session=None, timeout=TIMEOUT, **params):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._answers:
                if None in self._answers:
                    raise CdpError("the browser closed during " + method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError("no answer to " + method)
                self._answered.wait(left)
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise CdpError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    # --- tabs ---------------------------------------------------------------
    def open(self, url):
        """A new tab showing url; returns its Page once the program runs."""
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = Page(self, target, session)
        page.navigate(url)
        return page

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except CdpError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


# Keys by the names the terminal harness uses: (DOM key, DOM code, Windows
# virtual key code).
NAMED_KEYS = {
    "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39),
    "Home": ("Home", "Home", 36), "End": ("End", "End", 35), "PgUp": ("PageUp", "PageUp", 33),
    "PgDn": ("PageDown", "PageDown", 34), "Ins": ("Insert", "Insert", 45), "Del": ("Delete", "Delete", 46),
    "Enter": ("Enter", "Enter", 13), "Esc": ("Escape", "Escape", 27), "Backspace": ("Backspace", "Backspace", 8),
    "Tab": ("Tab", "Tab", 9),
}
for _n in range(1, 13):
    NAMED_KEYS["F%d" % _n] = ("F%d" % _n, "F%d" % _n, 111 + _n)
MODIFIERS = {"Alt": 1, "Ctrl": 2, "Meta": 4, "Shift": 8}
# The US keyboard's keys for the characters typed here: (code, shifted).
_US_SHIFTED = {'!': '1', '@': '2', '#': '3', '$': '4', '%': '5', '^': '6', '&': '7', '*': '8', '(': '9', ')': '0',
               '_': '-', '+': '=', '{': '[', '}': ']', '|': '\\', ':': ';', '"': "'", '<': ',', '>': '.',
               '?': '/', '~': '`'}
_US_CODES = {'-': "Minus", '=': "Equal", '[': "BracketLeft", ']': "BracketRight", '\\': "Backslash",
             ';': "Semicolon", "'": "Quote", ',': "Comma", '.': "Period", '/': "Slash", '`': "Backquote",
             ' ': "Space"}


def key_event(name):
    """The keydown of a key named as the terminal harness names it ("F5",
    "Shift+F9", "Ctrl+Left", "Alt+1", "Ctrl+z") or of one typed character."""
    modifiers = 0
    parts = name.split("+") if len(name) > 1 and name != "+" else [name]
    while len(parts) > 1 and parts[0] in MODIFIERS:
        modifiers |= MODIFIERS[parts.pop(0)]
    base = "+".join(parts)
    if base in NAMED_KEYS:
        key, code, vk = NAMED_KEYS[base]
        return {"key": key, "code": code, "windowsVirtualKeyCode": vk, "modifiers": modifiers}
    if len(base) != 1:
        raise KeyError(name)
    plain = _US_SHIFTED.get(base, base.lower() if base.isalpha() else base)
    if base in _US_SHIFTED or (base.isalpha() and base.isupper()):
        modifiers |= MODIFIERS["Shift"]
    if plain.isalpha():
        code, vk = "Key" + plain.upper(), ord(plain.upper())
    elif plain.isdigit():
        code, vk = "Digit" + plain, ord(plain)
    else:
        code, vk = _US_CODES.get(plain, ""), 0
    event = {"key": base, "code": code, "windowsVirtualKeyCode": vk, "modifiers": modifiers}
    if not modifiers & (MODIFIERS["Ctrl"] | MODIFIERS["Alt"] | MODIFIERS["Meta"]):
        event["text"] = base
    return event


class Page:
    """One tab running the page."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def call(self, method, **params):
        return self.browser.call(method, session=self.session, **params)

    def evaluate(self, expression, wait=False):
        """The value of a JavaScript expression in the page (a promise's
        value when wait)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=wait)
        if "exceptionDetails" in result:
            raise CdpError("%s: %s" % (expression, result["exceptionDetails"].get("exception", {})
                                       .get("description", result["exceptionDetails"].get("text"))))
        return result["result"].get("value")

    # The page being left carries this mark, so a wait for the program to
    # start is never answered by the old page before the new one replaces it.
    LEAVING = "window.staverlyLeaving = true"
    STARTED = "!!(!window.staverlyLeaving && window.staverly && window.Module && Module.calledRun)"

    def navigate(self, url):
        self.evaluate(self.LEAVING)
        self.call("Page.navigate", url=url)
        self.wait_started()

    def wait_started(self):
        def started():
            try:
                return self.evaluate(self.STARTED)
            except CdpError:
                return False  # asked while the page was being replaced
        self.wait_for(started, what="the program to start")

    def reload(self):
        self.navigate(self.evaluate("location.href"))

    def close(self):
        """Closes the tab as the user does, without warning the program."""
        self.browser.call("Target.closeTarget", targetId=self.target)

    # --- waiting --------------------------------------------------------------
    def wait_for(self, condition, timeout=TIMEOUT, what="the screen"):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.dump()))
            time.sleep(0.02)

    def idle(self):
        """The program has taken every key and waits for the next one."""
        return self.evaluate("staverly.waiting()")

    def wait_idle(self, timeout=TIMEOUT):
        self.wait_for(self.idle, timeout, "the program to wait for a key")

    def wait_text(self, row, col, text, timeout=TIMEOUT):
        self.wait_for(lambda: self.text_at(row, col, len(text)) == text, timeout, repr(text))

    def settled(self):
        """Waits until every changed file is in the browser's storage."""
        self.evaluate("staverly.settled()", wait=True)

    # --- the screen -----------------------------------------------------------
    def lines(self):
        rows = self.evaluate("staverly.screenRows()") or []
        return [r.ljust(80) for r in rows] + [" " * 80] * (25 - len(rows))

    def text_at(self, row, col, length):
        return self.lines()[row][col:col + length]

    def row_text(self, row):
        return self.lines()[row].rstrip()

    def dump(self):
        try:
            return "\n".join("%2d|%s|" % (i, line) for i, line in enumerate(self.lines()))
        except CdpError as e:
            return "(no screen: %s)" % e

    def cell_pixels(self, row, col):
        """How many pixels of the canvas's cell differ from its background."""
        return self.evaluate("""(() => {
            const c = document.getElementById('screen');
            const w = c.width / 80, h = c.height / 25;
            const d = c.getContext('2d').getImageData(Math.round(%d * w), Math.round(%d * h),
                                                      Math.round(w), Math.round(h)).data;
            let lit = 0;
            for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 96) ++lit;
            return lit;
        })()""" % (col, row))

    # --- keys -----------------------------------------------------------------
    def press(self, *names):
        for name in names:
            event = key_event(name)
            self.call("Input.dispatchKeyEvent", type="keyDown", **event)
            up = dict(event)
            up.pop("text", None)
            self.call("Input.dispatchKeyEvent", type="keyUp", **up)

    def type(self, text):
        for ch in text:
            self.press(ch)

    # --- the program's menus and questions (as in tests/e2e/harness.py) -------
    def main_menu(self, timeout=TIMEOUT):
        self.wait_text(17, 30, "Enter your choice: ", timeout)
        self.wait_idle(timeout)

    def open_editor(self, tempo="9"):
        self.main_menu()
        self.type("1")
        for (row, question), text in zip(SETUP_QUESTIONS, ("t", "", "4", "4", tempo)):
            self.answer(row, question, text)
        self.wait_text(23, 33, "Hit ? for help")
        self.wait_idle()

    def answer(self, row, question, text):
        self.wait_text(row, 5, question)
        self.wait_idle()
        self.type(text)
        self.press("Enter")

    def save_as(self, name, choice="3"):
        self.type(choice)
        self.answer(22, "Enter song name to save: ", name)

    def song_list(self, choice):
        self.type(choice)
        self.wait_text(22, 5, "Enter song: ")
        self.wait_idle()


SETUP_QUESTIONS = [(18, "Bass or treble clef (B/T)? "), (19, "Adjust octave up or down (U/D)? "),
                   (20, "How many beats per measure? "), (21, "How many beats per whole note? "),
                   (22, "Enter tempo (0-9): ")]


class DownloadsTestCase(unittest.TestCase):
    """A test whose browser saves downloads into a folder of its own,
    self.downloads, emptied and removed after each test."""

    def setUp(self):
        self.downloads = tempfile.mkdtemp(prefix="staverly-downloads-")

    def tearDown(self):
        for name in os.listdir(self.downloads):
            os.unlink(os.path.join(self.downloads, name))
        os.rmdir(self.downloads)


def run_tests():
    """Entry point of a test file: takes --page (the built page's folder) and
    the native programs (--text, --staverly), then runs the file's cases."""
    global PAGE_DIR
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    for name in ("text", "staverly"):
        parser.add_argument("--" + name)
    args, rest = parser.parse_known_args()
    PAGE_DIR = os.path.abspath(args.page)
    for name in ("text", "staverly"):
        if getattr(args, name):
            PROGRAMS[name] = os.path.abspath(getattr(args, name))
    if not os.path.exists(os.path.join(PAGE_DIR, "staverly.wasm")):
        sys.exit("%s holds no built page: make web builds it" % PAGE_DIR)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
