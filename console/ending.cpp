// SPDX-License-Identifier: MIT
#include "console/ending.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <system_error>

#include "console/program_exit.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// What a signal handler may touch: lock-free atomics and write().
std::atomic<int> asked_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// Written once when the ending is asked and never read until it is
// forgotten: from then on every wait that polls it wakes at once.
const int ending_event = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
std::atomic<int> hangup_watched{-1};
std::atomic<void (*)()> before_dying_hook{nullptr};

// The keyboard taking its bytes in during the waits of one thread.
struct InputWatch {
  int fd = -1;
  void (*take_in)(void*) = nullptr;
  void* context = nullptr;
  std::thread::id thread;
};
std::mutex input_watch_mutex;
InputWatch input_watch;

InputWatch input_watch_here() {
  std::lock_guard lock(input_watch_mutex);
  if (input_watch.fd < 0 || input_watch.thread != std::this_thread::get_id()) return {};
  return input_watch;
}

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction saved_actions[std::size(ending_signals)];
bool catching = false;

void wake_waits() {
  const uint64_t one = 1;
  if (ending_event >= 0) (void)!write(ending_event, &one, sizeof one);
}

extern "C" void ending_signal_caught(int sig) {
  const int saved_errno = errno;
  // Asked again while the first is being acted on: the program is stuck
  // somewhere no wait can wake, and the user insists. A closing terminal may
  // send SIGHUP twice (to the shell's jobs, then to the foreground group):
  // that is no insistence.
  if (ending_signal() != 0 && sig != SIGHUP) {
    if (auto hook = before_dying_hook.load()) hook();
    std::signal(sig, SIG_DFL);
    raise(sig);  // delivered as this handler returns
  } else {
    ending_ask(sig);
  }
  errno = saved_errno;
}

timespec time_left(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
  if (left.count() <= 0) return timespec{0, 0};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
}

}  // namespace

int ending_signal() { return asked_signal.load(); }

void ending_ask(int sig) {
  int none = 0;
  if (asked_signal.compare_exchange_strong(none, sig)) wake_waits();
}

void ending_forget() {
  asked_signal.store(0);
  uint64_t count = 0;
  if (ending_event >= 0) (void)!read(ending_event, &count, sizeof count);
}

void end_if_asked() {
  if (const int sig = ending_signal()) program_exit(128 + sig);
}

int ending_fd() { return ending_event; }

void ending_watch_hangup(int fd) { hangup_watched.store(fd); }

void ending_watch_input(int fd, void (*take_in)(void*), void* context) {
  std::lock_guard lock(input_watch_mutex);
  input_watch = fd >= 0 && take_in != nullptr ? InputWatch{fd, take_in, context, std::this_thread::get_id()}
                                              : InputWatch{};
}

Waited ending_wait(int fd, short events, Clock::time_point until) {
  const InputWatch input = input_watch_here();
  for (;;) {
    if (ending_signal() != 0) return Waited::ending;
    pollfd fds[4];
    nfds_t count = 0;
    fds[count++] = pollfd{ending_event, POLLIN, 0};
    const int hangup = hangup_watched.load();
    const nfds_t hangup_at = count;
    if (hangup >= 0) fds[count++] = pollfd{hangup, 0, 0};  // only hangups and errors are reported
    const nfds_t input_at = count;
    if (input.fd >= 0) fds[count++] = pollfd{input.fd, POLLIN, 0};
    const nfds_t fd_at = count;
    if (fd >= 0) fds[count++] = pollfd{fd, events, 0};
    const timespec left = time_left(until);
    const int ready = ppoll(fds, count, &left, nullptr);
    if (ready < 0 && errno != EINTR) return Waited::time_up;  // cannot wait: the time counts as up
    if (ready > 0 && input.fd >= 0 && (fds[input_at].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      input.take_in(input.context);
    }
    if (ready > 0 && hangup >= 0 && (fds[hangup_at].revents & (POLLHUP | POLLERR)) != 0) ending_ask(SIGHUP);
    if (ending_signal() != 0) return Waited::ending;
    if (ready > 0 && fd >= 0 && fds[fd_at].revents != 0) return Waited::ready;
    if (ready == 0 && Clock::now() >= until) return Waited::time_up;
  }
}

void ending_sleep_until(Clock::time_point until) {
  ending_wait(-1, 0, until);
  end_if_asked();
}

EndingSignals::EndingSignals(void (*before_dying)()) {
  ending_forget();
  before_dying_hook.store(before_dying);
  struct sigaction action {};
  action.sa_handler = ending_signal_caught;
  sigemptyset(&action.sa_mask);
  for (int sig : ending_signals) sigaddset(&action.sa_mask, sig);
  for (size_t i = 0; i < std::size(ending_signals); ++i) sigaction(ending_signals[i], &action, &saved_actions[i]);
  catching = true;
}

EndingSignals::~EndingSignals() {
  if (!catching) return;
  for (size_t i = 0; i < std::size(ending_signals); ++i) sigaction(ending_signals[i], &saved_actions[i], nullptr);
  before_dying_hook.store(nullptr);
  catching = false;
}

EndingWatch::EndingWatch(std::function<void()> on_ending) {
  stop_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot watch for an ending");
  thread_ = std::thread([this, on_ending = std::move(on_ending)] {
    pollfd fds[2] = {{ending_event, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    for (;;) {
      const int ready = poll(fds, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (fds[1].revents & POLLIN) != 0) return;
      if ((fds[0].revents & POLLIN) != 0) {
        on_ending();
        return;
      }
    }
  });
}

EndingWatch::~EndingWatch() {
  const uint64_t one = 1;
  (void)!write(stop_fd_, &one, sizeof one);
  thread_.join();
  close(stop_fd_);
}
