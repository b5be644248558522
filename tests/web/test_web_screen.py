#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page in headless Chromium, against staverly-text in a terminal: the
same keys give the same screen, row for row, with the cursor where the
terminal's stands; the canvas draws the notes where the text has them; and
the page keeps from the browser the keys the program takes, no more."""
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402  (the terminal build's harness)
import browser  # noqa: E402
from browser import PROGRAMS, Browser, Server, run_tests  # noqa: E402

# What a static web host needs of the build: these files, side by side.
PAGE_FILES = ["index.html", "page.js", "speaker.js", "staverly.js", "staverly.wasm"]

# Treble clef, 4/4, tempo 9: a quarter on the bottom line, the two notes
# above, a sharp one (the measure full: a bar line), a half rest, an
# eighth; then S (a key signature), the cursor to the top line and back,
# and Ctrl+Right past an empty column.
TUNE = [["F5", "+"], ["Up", "+"], ["Up", "+"], ["F4", "+"], ["F3", "F10", "+"], ["F7", "Up", "+"],
        ["s"], ["PgUp"], ["PgDn"], ["Ctrl+Right"], ["F2"]]


class ScreenTest(unittest.TestCase):
    def terminal_screens(self, steps):
        """The terminal build's screen (rows, cursor) after each step."""
        harness.PROGRAMS["text"] = PROGRAMS["text"]
        screens = []
        with harness.Terminal("text", term="xterm-256color") as t:
            t.open_editor("9")
            for keys in steps:
                for key in keys:
                    t.press(key) if len(key) > 1 else t.type(key)
                t.wait_idle()
                screens.append((t.lines(), t.cursor()))
        return screens

    def test_the_keys_draw_what_the_terminal_build_draws(self):
        expected = self.terminal_screens(TUNE + [["?"], ["x"]])
        with Server() as server, Browser() as browser:
            page = browser.open(server.url)
            page.open_editor("9")
            for step, (keys, (rows, cursor)) in enumerate(zip(TUNE + [["?"], ["x"]], expected)):
                for key in keys:
                    page.press(key)
                page.wait_idle()
                got = [line.rstrip() for line in page.lines()]
                self.assertEqual(got, rows, "after %s:\n%s" % (keys, page.dump()))
                self.assertEqual(tuple(page.evaluate("staverly.cursor()")), cursor, "after %s" % keys)

            # The canvas shows what the text says: the first note's cell and
            # the stave's line are drawn, a blank cell is not.
            self.assertEqual(page.text_at(13, 6, 1), "☻", page.dump())
            self.assertGreater(page.cell_pixels(13, 6), 10)
            self.assertGreater(page.cell_pixels(13, 40), 0)
            self.assertEqual(page.cell_pixels(16, 40), 0)

    def test_the_page_takes_the_keys_the_program_reads_and_leaves_the_browser_its_own(self):
        # (what, keydown's fields, taken from the browser)
        cases = [
            ("F5", {"key": "F5", "code": "F5"}, True),
            ("F1", {"key": "F1", "code": "F1"}, True),
            ("Shift+F9", {"key": "F9", "code": "F9", "shiftKey": True}, True),
            ("Ctrl+Z", {"key": "z", "code": "KeyZ", "ctrlKey": True}, True),
            ("Ctrl+Y", {"key": "y", "code": "KeyY", "ctrlKey": True}, True),
            ("Ctrl+Left", {"key": "ArrowLeft", "code": "ArrowLeft", "ctrlKey": True}, True),
            ("Alt+Left (back a page)", {"key": "ArrowLeft", "code": "ArrowLeft", "altKey": True}, True),
            ("Alt+1", {"key": "1", "code": "Digit1", "altKey": True}, True),
            ("Backspace", {"key": "Backspace", "code": "Backspace"}, True),
            ("AltGr+Q typing @", {"key": "@", "code": "KeyQ", "ctrlKey": True, "altKey": True}, True),
            ("Esc", {"key": "Escape", "code": "Escape"}, True),
            ("Tab", {"key": "Tab", "code": "Tab"}, False),
            ("F11", {"key": "F11", "code": "F11"}, False),
            ("F12", {"key": "F12", "code": "F12"}, False),
            ("Ctrl+R", {"key": "r", "code": "KeyR", "ctrlKey": True}, False),
            ("Ctrl+=", {"key": "=", "code": "Equal", "ctrlKey": True}, False),
            ("Alt+F", {"key": "f", "code": "KeyF", "altKey": True}, False),
            ("Meta+C", {"key": "c", "code": "KeyC", "metaKey": True}, False),
            ("Shift alone", {"key": "Shift", "code": "ShiftLeft", "shiftKey": True}, False),
        ]
        with Server() as server, Browser() as browser:
            page = browser.open(server.url)
            page.main_menu()
            for what, fields, taken in cases:
                fields = dict(fields, bubbles=True, cancelable=True)
                prevented = page.evaluate(
                    "(() => { const e = new KeyboardEvent('keydown', %s);"
                    " document.getElementById('screen').dispatchEvent(e); return e.defaultPrevented; })()"
                    % json.dumps(fields))
                self.assertEqual(prevented, taken, what)
            # A button keeps its keys: Enter on it is the button's, not the program's.
            before = page.evaluate("staverly.keys.length")
            page.evaluate("document.getElementById('upload').focus()")
            prevented = page.evaluate(
                "(() => { const e = new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true,"
                " cancelable: true}); document.getElementById('upload').dispatchEvent(e);"
                " return e.defaultPrevented; })()")
            self.assertFalse(prevented)
            self.assertEqual(page.evaluate("staverly.keys.length"), before)

    def test_the_page_files_alone_work_from_any_folder_of_a_static_host(self):
        with tempfile.TemporaryDirectory() as host:
            folder = os.path.join(host, "music", "staverly")
            os.makedirs(folder)
            for name in PAGE_FILES:
                shutil.copy(os.path.join(browser.PAGE_DIR, name), folder)
            with Server(host) as server, Browser() as chromium:
                page = chromium.open(server.url + "music/staverly/")
                page.main_menu()
                page.type("1")
                page.wait_for(lambda: page.evaluate("staverly.sound.running()"),
                              what="the page's speaker to load")
                page.answer(18, "Bass or treble clef (B/T)? ", "t")

    def test_leaving_ends_the_program_and_the_page_offers_to_start_it_again(self):
        with Server() as server, Browser() as chromium:
            page = chromium.open(server.url)
            for keys, said in ((["5"], "Staverly has ended. Start again"),
                               (["Ctrl+c"], "Staverly was ended by Ctrl+C. Start again")):
                page.main_menu()
                page.press(*keys)
                page.wait_for(lambda: page.evaluate("document.getElementById('hint').textContent") == said,
                              what=said)
                self.assertEqual(page.evaluate("document.activeElement.textContent"), "Start again")
                page.evaluate("document.activeElement.click()")
                page.wait_for(lambda: page.evaluate("!!(window.staverly && window.Module && Module.calledRun)"),
                              what="the page to load again")


if __name__ == "__main__":
    run_tests()
