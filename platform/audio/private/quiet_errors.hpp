// SPDX-License-Identifier: MIT
#pragma once
// SDL and the sound libraries under it may print to the error stream while a
// device is opened or closed. The program's screen must never show that, so
// the stream points to nowhere for the duration. The stream is the whole
// process's: one swap at a time, whichever thread asks.

// Points the error stream to nowhere, unless it already does.
void errors_silence();
// Gives the error stream back, if it was pointed to nowhere. An open stuck in
// its driver may never return to do it: the speaker that gives the device up
// then calls this itself.
void errors_restore();

// The error stream pointed to nowhere for the life of the object.
class ErrorsSilenced {
 public:
  ErrorsSilenced() { errors_silence(); }
  ~ErrorsSilenced() { errors_restore(); }
  ErrorsSilenced(const ErrorsSilenced&) = delete;
  ErrorsSilenced& operator=(const ErrorsSilenced&) = delete;
};
