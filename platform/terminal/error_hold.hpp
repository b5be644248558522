// SPDX-License-Identifier: MIT
#pragma once
// Standard error held back while the screen is up. Whatever a library writes
// to standard error meanwhile would land in the middle of the screen: it is
// kept aside and shown once the terminal is back to normal.

// Sends standard error to a hidden file until error_hold_give_back(). Does
// nothing when no such file can be made.
void error_hold_start();

// Standard error as it was, with what was written to it meanwhile shown
// after all. Async-signal-safe (only dup2, pread, write and close), so a
// crash can call it; does nothing when nothing is held.
void error_hold_give_back();
