#include "cli/play.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>

#include "cli/report.hpp"

namespace {

// The speaker is fed a few ticks at a time, so an ending signal is heard
// within that much (the synthesiser joins pieces of one pitch into one tone).
constexpr uint16_t PIECE_TICKS = 2;
constexpr std::chrono::milliseconds REDRAW_EVERY{100};  // at most 10 times a second
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t ending_signal = 0;

extern "C" void on_ending_signal(int sig) { ending_signal = sig; }

// Catches the ending signals while it lives, and gives the old handlers back.
class EndingSignals {
 public:
  EndingSignals() {
    ending_signal = 0;
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &action, &saved_[i]);
  }
  ~EndingSignals() {
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &saved_[i], nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

 private:
  struct sigaction saved_[std::size(ENDING_SIGNALS)] {};
};

void write_text(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;  // a terminal that takes nothing gets no status
    done += static_cast<size_t>(n);
  }
}

// One line on the terminal, redrawn in place. It never reaches the last
// column, so it never wraps, and what the terminal echoes of a Ctrl-C after
// it is wiped with it.
class StatusLine {
 public:
  StatusLine() : shown_(::isatty(STDERR_FILENO) == 1) {}
  ~StatusLine() { clear(); }
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  bool due() const { return shown_ && std::chrono::steady_clock::now() - drawn_at_ >= REDRAW_EVERY; }
  void draw(std::string text) {
    if (!shown_) return;
    text.resize(std::min(text.size(), room()));
    std::string line = "\r" + text;
    if (text.size() < width_) line.append(width_ - text.size(), ' ');
    width_ = text.size();
    write_text(line);
    drawn_at_ = std::chrono::steady_clock::now();
  }
  void clear() {
    if (!shown_ || drawn_at_ == std::chrono::steady_clock::time_point{}) return;
    const size_t echo = 2;  // "^C"
    write_text("\r" + std::string(std::min(width_ + echo, room() + echo), ' ') + "\r");
    drawn_at_ = {};
    width_ = 0;
  }

 private:
  static size_t room() {
    winsize size{};
    const int columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    return static_cast<size_t>(std::max(columns - 3, 1));
  }
  bool shown_;
  size_t width_ = 0;
  std::chrono::steady_clock::time_point drawn_at_{};
};

}  // namespace

int cli_play(const Notes& notes, bool loop, SpeakerOpener open_speaker) {
  const uint64_t total = notes_total_ticks(notes);
  if (total == 0) return 0;
  EndingSignals signals;
  StatusLine status;
  {
    std::unique_ptr<Speaker> speaker = open_speaker();
    do {
      uint64_t elapsed = 0;
      for (size_t i = 0; i < notes.size() && ending_signal == 0; ++i) {
        const Note& note = notes[i];
        for (uint16_t left = note.ticks; left > 0 && ending_signal == 0;) {
          if (status.due()) status.draw(status_text(elapsed, total, i, notes.size(), note));
          const uint16_t piece = std::min(left, PIECE_TICKS);
          speaker->tone(note.freq_hz, piece);
          left = static_cast<uint16_t>(left - piece);
          elapsed += piece;
        }
      }
    } while (loop && ending_signal == 0);
  }  // the speaker lets what it holds play out
  status.clear();
  return ending_signal == 0 ? 0 : 128 + ending_signal;
}
