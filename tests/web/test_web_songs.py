#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Songs in the browser: a song saved on the page is still there after a
reload, in the song list; a second tab waits for the first to close; a
song not saved comes back after its tab is closed; a song uploaded is listed and loads; a download is byte for byte
the file staverly-text saves for the same keys, and a WAV exported on the
page the file `staverly export` writes; FLAC is refused with its reason; a file that is not a song is not
uploaded, whatever its name."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402  (the terminal build's harness)
from browser import PROGRAMS, Browser, DownloadsTestCase, Server, run_tests  # noqa: E402

# Tempo 5: a quarter on the bottom line, a quarter rest, the eighth above.
KEYS = [["F5", "+"], ["F10", "+"], ["F7", "Up", "+"]]


def enter(screen, keys):
    """Types the steps into an editor (the page's or the terminal's)."""
    for step in keys:
        for key in step:
            screen.press(key) if len(key) > 1 else screen.type(key)
        screen.wait_idle()


def native_save(keys, name="Tune"):
    """The bytes staverly-text saves for the keys, in the editor from a new
    song at tempo 5, then Q and [3]."""
    harness.PROGRAMS["text"] = PROGRAMS["text"]
    with tempfile.TemporaryDirectory() as work:
        with harness.Terminal("text", term="xterm-256color", cwd=work) as t:
            t.open_editor("5")
            enter(t, keys)
            t.type("q")
            t.main_menu()
            t.save_as(name)
            t.main_menu()
            with open(os.path.join(work, name + ".sng"), "rb") as f:
                return f.read()


class SongsTest(DownloadsTestCase):
    def download(self, page, name):
        """The bytes of the file `name` as the page's Download button gives it."""
        page.evaluate("document.getElementById('file-list').value = %r" % name)
        self.assertEqual(page.evaluate("document.getElementById('file-list').value"), name)
        page.evaluate("document.getElementById('download').click()")
        path = os.path.join(self.downloads, name)
        page.wait_for(lambda: os.path.exists(path), what="the download of " + name)
        with open(path, "rb") as f:
            return f.read()

    def test_a_saved_song_is_kept_through_a_reload_and_downloads_as_the_native_save(self):
        with Server() as server, Browser(downloads=self.downloads) as browser:
            page = browser.open(server.url)
            page.open_editor("5")
            enter(page, KEYS)
            page.type("q")
            page.main_menu()
            page.save_as("Tune")
            page.main_menu()
            page.settled()

            page.reload()
            page.main_menu()
            page.song_list("2")
            self.assertEqual(page.row_text(0), "        Tune", page.dump())
            self.assertEqual(page.row_text(1), "", page.dump())
            page.press("Enter")
            page.main_menu()
            downloaded = self.download(page, "Tune.sng")
        self.assertEqual(downloaded, native_save(KEYS))

    def test_a_second_tab_waits_for_the_first_to_close_and_then_has_its_songs(self):
        with Server() as server, Browser() as browser:
            first = browser.open(server.url)
            first.main_menu()
            first.open_editor("5")
            enter(first, KEYS[:1])
            first.type("q")
            first.main_menu()
            first.save_as("Tune")
            first.main_menu()
            first.settled()

            second = browser.open(server.url)
            second.wait_for(lambda: "open in another tab" in second.evaluate(
                "document.getElementById('status').textContent"), what="the notice of the other tab")
            second.type("2")
            self.assertFalse(second.idle())
            self.assertEqual(second.text_at(17, 30, 19), "Enter your choice: ", second.dump())
            first.close()
            # Its key goes on once the songs are its own.
            second.wait_text(22, 5, "Enter song: ")
            second.wait_idle()
            self.assertEqual(second.row_text(0), "        Tune", second.dump())
            self.assertEqual(second.evaluate("document.getElementById('status').textContent"), "")

    def test_a_song_not_saved_comes_back_after_the_tab_is_closed(self):
        with Server() as server, Browser(downloads=self.downloads) as browser:
            page = browser.open(server.url)
            page.open_editor("5")
            enter(page, KEYS)
            page.settled()
            page.close()

            page = browser.open(server.url)
            page.main_menu()
            self.assertFalse(page.evaluate("document.getElementById('kept').hidden"))
            self.assertIn("3 notes, kept ", page.evaluate("document.getElementById('kept-list').textContent"))
            # A name the song list cannot show is refused, and the song stays offered.
            page.evaluate("document.querySelector('#kept-list input').value = 'two words'")
            page.evaluate("document.querySelector('#kept-list button').click()")
            self.assertIn("1 to 8 characters", page.evaluate("document.getElementById('status').textContent"))
            self.assertEqual(page.evaluate("document.querySelectorAll('#kept-list li').length"), 1)
            page.evaluate("document.querySelector('#kept-list input').value = 'Back'")
            page.evaluate("document.querySelector('#kept-list button').click()")
            self.assertTrue(page.evaluate("document.getElementById('kept').hidden"))
            page.song_list("2")
            self.assertEqual(page.row_text(0), "        Back", page.dump())
            page.press("Enter")
            page.main_menu()
            downloaded = self.download(page, "Back.sng")
            page.settled()

            # Added to the songs, it is offered no more.
            page.reload()
            page.main_menu()
            self.assertTrue(page.evaluate("document.getElementById('kept').hidden"))
        self.assertEqual(downloaded, native_save(KEYS))

    def test_an_uploaded_song_is_listed_and_loads(self):
        with tempfile.TemporaryDirectory() as work:
            files = {"Hymn.sng": bytes([0x4A, 0x01, 0x3C, 0x00]), "notes.txt": b"not a song",
                     "my long tune.sng": bytes([0x4A, 0x01, 0x1E, 0x00]), "text.sng": b"cdefgab\n",
                     "tune.sng": bytes([0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6])}
            for name, data in files.items():
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
            with Server() as server, Browser(downloads=self.downloads) as browser:
                page = browser.open(server.url)
                page.main_menu()
                said = []
                for name in ("Hymn.sng", "notes.txt", "my long tune.sng", "Hymn.sng", "text.sng", "tune.sng"):
                    page.evaluate("document.getElementById('status').textContent = ''")
                    node = page.call("Runtime.evaluate", expression="document.getElementById('upload-file')")
                    page.call("DOM.setFileInputFiles", files=[os.path.join(work, name)],
                              objectId=node["result"]["objectId"])
                    page.wait_for(lambda: page.evaluate("document.getElementById('status').textContent"),
                                  what="the upload of " + name)
                    said.append(page.evaluate("document.getElementById('status').textContent"))
                self.assertEqual(said, [
                    "Uploaded Hymn.sng",
                    "Only songs (.sng files) can be uploaded; notes.txt is not one",
                    "Uploaded my long tune.sng as mylongtu.sng (a song name is 8 letters or digits at most)",
                    "Uploaded Hymn.sng as Hymn2.sng (Hymn was taken)",
                    # Checked as the program checks a file it is given.
                    "Cannot upload text.sng: not a song but a PLAY string (staverly import makes a song of it)",
                    "Cannot upload tune.sng: not a song but a MIDI file (staverly import makes a song of it)",
                ])
                page.song_list("2")
                self.assertEqual(page.row_text(0), "        Hymn            Hymn2           mylongtu", page.dump())
                page.type("hymn")
                page.press("Enter")
                page.wait_idle()
                page.press("Enter")
                page.main_menu()
                self.assertEqual(self.download(page, "Hymn2.sng"), files["Hymn.sng"])

    def test_w_exports_wav_as_the_command_does_and_refuses_flac(self):
        with Server() as server, Browser(downloads=self.downloads) as browser:
            page = browser.open(server.url)
            page.open_editor("5")
            enter(page, KEYS)
            page.type("w")
            page.answer(19, "Export to: ", "tune.flac")
            page.wait_text(20, 5, "Cannot export tune.flac: FLAC files cannot be made on a web page")
            page.wait_idle()
            page.press("Enter")
            page.wait_idle()
            page.type("w")
            page.answer(19, "Export to: ", "tune.wav")
            page.wait_idle()
            self.assertEqual(page.row_text(20), "", page.dump())
            page.settled()
            wav = self.download(page, "tune.wav")
        with tempfile.TemporaryDirectory() as work:
            song = os.path.join(work, "tune.sng")
            with open(song, "wb") as f:
                f.write(native_save(KEYS))
            subprocess.run([PROGRAMS["staverly"], "export", song, os.path.join(work, "tune.wav")], check=True)
            with open(os.path.join(work, "tune.wav"), "rb") as f:
                self.assertEqual(wav, f.read())


if __name__ == "__main__":
    run_tests()
