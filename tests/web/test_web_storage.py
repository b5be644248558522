#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""When the browser's storage fails the page goes on: with the storage full
(every write taken back as over the site's quota) or with site data blocked by
the user's content setting, the page says so, every key is still taken,
and the song not saved and the songs saved stay on the page, offered for
download byte for byte as staverly-text saves them."""
import os
import sys

from browser import Browser, DownloadsTestCase, Server, run_tests  # noqa: E402
from test_web_songs import KEYS, enter, native_save  # noqa: E402

STATUS = "document.getElementById('status').textContent"
# The browser's storage made full: a write's requests succeed, and its
# transaction is then aborted with QuotaExceededError, as the browser does at
# the commit of a write that would pass the site's quota. Set
# window.storageFull to false for room again.
FULL = """(() => {
  window.storageFull = true;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const t = transaction.call(this, names, mode, ...rest);
    if (mode !== 'readwrite' || !window.storageFull) return t;
    Object.defineProperty(t, 'error', { get: () => new DOMException('Quota exceeded', 'QuotaExceededError') });
    const objectStore = t.objectStore.bind(t);
    t.objectStore = (name) => {
      const store = objectStore(name);
      const put = store.put.bind(store);
      store.put = (...args) => {
        const request = put(...args);
        request.addEventListener('success', () => { try { t.abort(); } catch (err) { /* ended */ } });
        return request;
      };
      return store;
    };
    return t;
  };
})()"""
UNKEPT = "Array.from(document.querySelectorAll('#unkept button'), (b) => b.textContent)"


class StorageFaultTest(DownloadsTestCase):
    def click_download(self, page, label, name):
        """The bytes of the file the page offers under the button `label`, saved as `name`."""
        page.evaluate("Array.from(document.querySelectorAll('#unkept button'))"
                      ".find((b) => b.textContent === %r).click()" % label)
        path = os.path.join(self.downloads, name)
        page.wait_for(lambda: os.path.exists(path), what="the download of " + name)
        with open(path, "rb") as f:
            return f.read()

    def keys_go_on_and_the_songs_are_offered(self, page, said):
        """The editor takes keys with the storage failing; the song not saved,
        then the song saved, are offered for download."""
        page.open_editor("5")
        enter(page, KEYS)
        self.assertEqual(page.text_at(0, 70, 7), "count=2", page.dump())
        page.settled()
        self.assertIn(said, page.evaluate(STATUS))
        self.assertEqual(page.evaluate(UNKEPT), ["Download the song not saved"])
        kept = [n for n in page.evaluate("FS.readdir('/home/web_user/.local/state/staverly')") if n.endswith(".sng")]
        self.assertEqual(len(kept), 1)
        unsaved = self.click_download(page, "Download the song not saved", kept[0])

        page.type("q")
        page.main_menu()
        page.save_as("Tune")
        page.main_menu()
        page.settled()
        self.assertIn(said, page.evaluate(STATUS))
        return unsaved

    def test_full_storage_is_said_and_the_songs_stay_on_the_page(self):
        with Server() as server, Browser(downloads=self.downloads) as browser:
            page = browser.open(server.url)
            page.main_menu()
            page.settled()
            self.assertEqual(page.evaluate("staverly.storage()"), "browser")
            page.evaluate(FULL)
            said = "its storage for this site is full"
            unsaved = self.keys_go_on_and_the_songs_are_offered(page, said)
            self.assertEqual(page.evaluate(UNKEPT), ["Download Tune.sng"])
            saved = self.click_download(page, "Download Tune.sng", "Tune.sng")
            # Room again: the next change is kept, and the page says so.
            page.evaluate("window.storageFull = false")
            page.save_as("Tune2")
            page.main_menu()
            page.settled()
            self.assertEqual(page.evaluate(STATUS), "The songs are kept in this browser again")
            self.assertEqual(page.evaluate(UNKEPT), [])
            page.reload()
            page.song_list("2")
            self.assertEqual(page.row_text(0), "        Tune            Tune2", page.dump())
        native = native_save(KEYS)
        self.assertEqual(saved, native)
        self.assertEqual(unsaved, native)

    def test_blocked_site_data_is_said_and_the_page_takes_keys(self):
        with Server() as server, Browser(downloads=self.downloads, site_data_blocked=True) as browser:
            page = browser.open(server.url)
            page.main_menu()
            self.assertEqual(page.evaluate("staverly.storage()"), "none")
            said = "This browser keeps no songs for the page"
            self.assertIn(said, page.evaluate(STATUS))
            unsaved = self.keys_go_on_and_the_songs_are_offered(page, said)
            # The song saved is in the song list, for its Download button.
            self.assertEqual(page.evaluate("document.getElementById('file-list').value"), "Tune.sng")
            self.assertEqual(page.evaluate(UNKEPT), [])
        self.assertEqual(unsaved, native_save(KEYS))


if __name__ == "__main__":
    run_tests()
