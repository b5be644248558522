// SPDX-License-Identifier: MIT
#pragma once
// Ending asked from outside the program: SIGTERM, SIGINT, SIGHUP or SIGQUIT,
// or the terminal going away (which counts as SIGHUP). The first one asked is
// kept. Every wait that can last (for a key, a tone, the sound device) wakes
// on it, and the program then ends the ordinary way, through
// program_exit(128 + the signal), so that the terminal or window is put back
// and the program's own way out runs.
#include <chrono>
#include <functional>
#include <thread>

// The signal of the ending asked, 0 while none has been.
int ending_signal();
// Asks for the program to end as if by sig. Safe in a signal handler and from
// any thread; the first ask is kept and later ones change nothing.
void ending_ask(int sig);
// Forgets an ending asked: a new run of the program in the same process.
void ending_forget();
// program_exit(128 + the signal) when an ending has been asked.
void end_if_asked();

// A file that is readable from the moment an ending is asked: a wait on files
// adds it to its own.
int ending_fd();
// A file whose hangup (the terminal closing) asks for the ending as SIGHUP
// in every wait below; -1 for none.
void ending_watch_hangup(int fd);

// The keyboard's bytes taken in as they arrive, even while a wait below
// holds the program (a tone sounding): every wait on the thread that calls
// this calls take_in(context) whenever fd has bytes or has hung up, and goes
// on waiting. The terminal stamps each byte's arrival so, and tells a lone
// Esc from Alt+key by the gap between the bytes, not between its reads.
// take_in must not throw; fd -1 lets the watch go.
void ending_watch_input(int fd, void (*take_in)(void* context), void* context);

enum class Waited { ready, time_up, ending };
// Waits until fd (-1: none) is ready for the poll events asked, until the
// clock reaches `until`, or until an ending is asked (before or meanwhile),
// and says which came first, an ending before all.
Waited ending_wait(int fd, short events, std::chrono::steady_clock::time_point until);
// Sleeps until the clock reaches `until`; an ending asked before or meanwhile
// ends the program at once (end_if_asked).
void ending_sleep_until(std::chrono::steady_clock::time_point until);

// While it lives, the ending signals ask for the ending instead of killing
// the program. A second one while the first is still being acted on means
// the program is stuck: `before_dying` (async-signal-safe: it puts the
// terminal back) runs and the signal is left to do its default.
class EndingSignals {
 public:
  explicit EndingSignals(void (*before_dying)() = nullptr);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;
};

// Calls on_ending on a thread of its own once an ending is asked, for a wait
// that is not on a file (a window's event queue) and must be woken. Nothing
// runs while no ending comes.
class EndingWatch {
 public:
  explicit EndingWatch(std::function<void()> on_ending);
  ~EndingWatch();
  EndingWatch(const EndingWatch&) = delete;
  EndingWatch& operator=(const EndingWatch&) = delete;

 private:
  int stop_fd_ = -1;  // readable when the watch is let go
  std::thread thread_;
};
