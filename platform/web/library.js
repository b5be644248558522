// SPDX-License-Identifier: MIT
// The page's side of the web devices (platform/web/page.cpp). Each call goes
// to the page object (web/page.js), which the page hands to the program as
// Module.page before it starts. The page never calls into the program: it
// queues keys and keeps the sound clock, and the program asks.
mergeInto(LibraryManager.library, {
  staverly_key_count: function() {
    return Module.page.keyCount();
  },

  staverly_key_take: function(key, keySize, code, codeSize) {
    var event = Module.page.keys.shift();
    if (!event) return -1;
    stringToUTF8(event.key, key, keySize);
    stringToUTF8(event.code, code, codeSize);
    return event.modifiers;
  },

  staverly_key_wait: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.page.whenKey(function() { wakeUp(); });
    });
  },

  staverly_present: function(cells, cursorRow, cursorCol) {
    Module.page.present(HEAPU8.subarray(cells, cells + 4000), cursorRow, cursorCol);
  },

  staverly_audio_played: function() {
    return Module.page.sound.played();
  },

  staverly_audio_drop_fade: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.page.sound.dropFade(function(taken) { wakeUp(taken ? 1 : 0); });
    });
  },

  staverly_audio_queue: function(tone, toneFrames, fade, fadeFrames) {
    return Module.page.sound.queue(HEAPF32.subarray(tone >> 2, (tone >> 2) + toneFrames),
                                   HEAPF32.subarray(fade >> 2, (fade >> 2) + fadeFrames));
  },

  staverly_audio_cut: function() {
    Module.page.sound.cut();
  },

  staverly_keep_files: function() {
    Module.page.keepFiles();
  },

  staverly_ended: function(code) {
    Module.page.ended(code);
  },
});
