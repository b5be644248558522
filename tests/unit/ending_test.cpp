// SPDX-License-Identifier: MIT
// The program's ending asked from outside: kept once, waking every wait, and
// ending the program through program_exit with 128 + the signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "console/ending.hpp"
#include "console/program_exit.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class Ending : public ::testing::Test {
 protected:
  void SetUp() override { ending_forget(); }
  void TearDown() override { ending_forget(); }
};

int exit_code_of_end_if_asked() {
  try {
    end_if_asked();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

TEST_F(Ending, TheFirstAskIsKeptAndEndsWith128PlusTheSignal) {
  EXPECT_EQ(ending_signal(), 0);
  EXPECT_EQ(exit_code_of_end_if_asked(), -1);
  ending_ask(SIGHUP);
  ending_ask(SIGTERM);
  EXPECT_EQ(ending_signal(), SIGHUP);
  EXPECT_EQ(exit_code_of_end_if_asked(), 128 + SIGHUP);
  ending_forget();
  EXPECT_EQ(ending_signal(), 0);
  EXPECT_EQ(ending_wait(-1, 0, Clock::now() + 10ms), Waited::time_up) << "forgotten, yet it still wakes waits";
}

// A wait ends on whichever comes first, the ending before all.
TEST_F(Ending, AWaitWakesForItsFileItsTimeOrAnEnding) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  EXPECT_EQ(ending_wait(pipe_fds[0], POLLIN, Clock::now() + 20ms), Waited::time_up);
  ASSERT_EQ(::write(pipe_fds[1], "x", 1), 1);
  EXPECT_EQ(ending_wait(pipe_fds[0], POLLIN, Clock::now() + 60s), Waited::ready);

  // Asked from another thread while the wait has a minute to go.
  std::thread asker([] {
    std::this_thread::sleep_for(50ms);
    ending_ask(SIGINT);
  });
  char drained;
  ASSERT_EQ(::read(pipe_fds[0], &drained, 1), 1);
  const auto start = Clock::now();
  EXPECT_EQ(ending_wait(pipe_fds[0], POLLIN, Clock::now() + 60s), Waited::ending);
  asker.join();
  EXPECT_LT(Clock::now() - start, 5s);
  // Once asked, the file being ready does not hide it.
  ASSERT_EQ(::write(pipe_fds[1], "x", 1), 1);
  EXPECT_EQ(ending_wait(pipe_fds[0], POLLIN, Clock::now() + 60s), Waited::ending);
  try {
    ending_sleep_until(Clock::now() + 60s);
    ADD_FAILURE() << "the sleep did not end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 128 + SIGINT);
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// The watched terminal goes away (here the other end of a pipe closes):
// every wait ends as if SIGHUP had come.
TEST_F(Ending, TheWatchedFileHangingUpCountsAsSighup) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ending_watch_hangup(pipe_fds[0]);
  EXPECT_EQ(ending_wait(-1, 0, Clock::now() + 20ms), Waited::time_up);
  ::close(pipe_fds[1]);
  EXPECT_EQ(ending_wait(-1, 0, Clock::now() + 60s), Waited::ending);
  EXPECT_EQ(ending_signal(), SIGHUP);
  ending_watch_hangup(-1);
  ::close(pipe_fds[0]);
}

// While a wait lasts, the keyboard's bytes are taken in as each arrives, on
// the thread that asked for it alone, and the wait goes on to its time.
struct Typed {
  int fd = -1;
  std::atomic<int> takes{0};
  std::string bytes;
};

void take_typed(void* context) {
  Typed& typed = *static_cast<Typed*>(context);
  char buffer[16];
  const ssize_t n = ::read(typed.fd, buffer, sizeof buffer);
  if (n > 0) typed.bytes.append(buffer, static_cast<size_t>(n));
  ++typed.takes;
}

TEST_F(Ending, AWaitTakesTheKeyboardsBytesInAsEachArrives) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  Typed typed;
  typed.fd = pipe_fds[0];
  ending_watch_input(pipe_fds[0], take_typed, &typed);
  std::thread typist([&] {
    ASSERT_EQ(::write(pipe_fds[1], "\x1b", 1), 1);
    while (typed.takes.load() == 0) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(::write(pipe_fds[1], "x", 1), 1);
  });
  const auto start = Clock::now();
  EXPECT_EQ(ending_wait(-1, 0, start + 300ms), Waited::time_up);
  typist.join();
  EXPECT_GE(Clock::now() - start, 300ms) << "the bytes cut the wait short";
  EXPECT_EQ(typed.takes.load(), 2);
  EXPECT_EQ(typed.bytes, "\x1bx");

  // Another thread's waits leave the keyboard alone.
  ASSERT_EQ(::write(pipe_fds[1], "y", 1), 1);
  std::thread other([] { EXPECT_EQ(ending_wait(-1, 0, Clock::now() + 30ms), Waited::time_up); });
  other.join();
  EXPECT_EQ(typed.takes.load(), 2);
  // Nor does a wait once the watch is let go.
  ending_watch_input(-1, nullptr, nullptr);
  EXPECT_EQ(ending_wait(-1, 0, Clock::now() + 30ms), Waited::time_up);
  EXPECT_EQ(typed.takes.load(), 2);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

TEST_F(Ending, AWatchCallsBackOnItsOwnThreadOnceAnEndingComes) {
  std::atomic<int> calls{0};
  {
    EndingWatch watch([&] { ++calls; });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), 0);
    ending_ask(SIGTERM);
    const auto until = Clock::now() + 5s;
    while (calls.load() == 0 && Clock::now() < until) std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(calls.load(), 1);
  ending_forget();
  { EndingWatch idle([&] { ++calls; }); }  // let go without an ending: returns, calls nothing
  EXPECT_EQ(calls.load(), 1);
}

std::atomic<int> old_handler_calls{0};
extern "C" void count_old_handler(int) { ++old_handler_calls; }

// While caught, the signals ask for the ending instead of killing the
// program; let go, the handlers found before are back.
TEST_F(Ending, CaughtSignalsAskForTheEndingAndTheOldHandlersComeBack) {
  struct sigaction counting {}, saved {};
  counting.sa_handler = count_old_handler;
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(::sigaction(SIGTERM, &counting, &saved), 0);
  {
    EndingSignals caught;
    ::raise(SIGTERM);
    EXPECT_EQ(ending_signal(), SIGTERM);
    EXPECT_EQ(old_handler_calls.load(), 0);
  }
  ::raise(SIGTERM);
  EXPECT_EQ(old_handler_calls.load(), 1);
  ::sigaction(SIGTERM, &saved, nullptr);
}

int restored_pipe = -1;
extern "C" void note_restored() { (void)!::write(restored_pipe, "r", 1); }

// A second signal while the first is being acted on means the program is
// stuck: the terminal is put back and the signal kills it. A second SIGHUP
// (a closing terminal sends two) does not.
TEST_F(Ending, ASecondSignalPutsTheTerminalBackAndKillsButASecondHangupDoesNot) {
  struct Case {
    int first, second;
    bool killed;
  };
  for (const Case& c : {Case{SIGTERM, SIGINT, true}, Case{SIGINT, SIGINT, true}, Case{SIGHUP, SIGHUP, false}}) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      restored_pipe = pipe_fds[1];
      EndingSignals caught(note_restored);
      ::raise(c.first);
      ::raise(c.second);
      ::_exit(ending_signal() == c.first ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    char got = 0;
    const bool restored = ::read(pipe_fds[0], &got, 1) == 1;
    ::close(pipe_fds[0]);
    if (c.killed) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.second) << status;
      EXPECT_TRUE(restored);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_FALSE(restored);
    }
  }
}

}  // namespace
