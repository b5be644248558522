// SPDX-License-Identifier: MIT
#pragma once
// The editor's keys in one table: for each key what it does, whether undo
// records it as a step, and its line in the key summary. The command loop
// dispatches by the table, undo takes a step for the keys it marks, and the
// key summary draws its lines, so a new key is one more row.
#include <cstdint>
#include <span>

#include "screen/key_summary.hpp"

// What the command loop does after a key.
enum class KeyOutcome { STAY, QUIT, START_OVER };

struct EditorKey {
  // The codes that give the key (a letter in either case, a second key for
  // the same command); 0 ends the list.
  uint8_t codes[3] = {};
  // Carried out to completion; none for Esc and Q, which end the loop.
  void (*action)() = nullptr;
  KeyOutcome outcome = KeyOutcome::STAY;
  // Whether the key can change the song or the stave: undo records it as
  // one step, which Ctrl+Z takes back.
  bool undone = false;
  // Its line in the key summary; no text for a key another row's line
  // speaks for (Shift+F9 in F9's line).
  KeySummaryLine summary{};
};

// Every key the editor takes, in the order of the key summary.
std::span<const EditorKey> editor_keys();
// The row of a key code, or none: a key without a row does nothing.
const EditorKey* editor_key(uint8_t code);
// The summary lines of the table's keys.
std::span<const KeySummaryLine> editor_key_summary();
