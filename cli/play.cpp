// SPDX-License-Identifier: MIT
#include "cli/play.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "cli/report.hpp"
#include "console/ending.hpp"
#include "console/program_exit.hpp"

namespace {

// The speaker is fed a few ticks at a time, so that the status line moves
// on (the synthesiser joins pieces of one pitch into one tone).
constexpr uint16_t PIECE_TICKS = 2;
constexpr std::chrono::milliseconds REDRAW_EVERY{100};  // at most 10 times a second
// Nothing but an ending (which stops the sound at once) interrupts the
// playing, so the speaker is fed half a second ahead: a machine too busy to
// run the program for a moment does not break the sound.
constexpr uint16_t FEED_AHEAD_TICKS = 50;
constexpr const char* NO_SOUND_LINE = "staverly: no sound device: playing in silence\n";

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

// The note sounding `at` ticks into the song, followed as the song goes on
// (and from its start again when it loops).
class Heard {
 public:
  explicit Heard(const Notes& notes) : notes_(notes) {}
  size_t index_at(uint64_t at) {
    if (at < start_) {
      index_ = 0;
      start_ = 0;
    }
    while (index_ + 1 < notes_.size() && start_ + notes_[index_].ticks <= at) start_ += notes_[index_++].ticks;
    return index_;
  }

 private:
  const Notes& notes_;
  size_t index_ = 0;
  uint64_t start_ = 0;
};

}  // namespace

int cli_play(const Notes& notes, bool loop, SpeakerOpener open_speaker) {
  const uint64_t total = notes_total_ticks(notes);
  if (total == 0) return 0;
  // Ctrl-C and the other ending signals end the playing at once, wherever
  // the speaker waits (the speaker then ends the program from its wait).
  EndingSignals signals;
  StatusLine status;
  try {
    std::unique_ptr<Speaker> speaker = open_speaker();
    const uint16_t ahead = speaker->feed_ahead(FEED_AHEAD_TICKS);
    uint64_t elapsed = 0;  // handed to the speaker, over every pass of a loop
    Heard heard(notes);
    do {
      for (size_t i = 0; i < notes.size(); ++i) {
        const Note& note = notes[i];
        for (uint16_t left = note.ticks; left > 0;) {
          if (status.due()) {
            // What is sounding now: the speaker runs ahead of it.
            const uint64_t lead = speaker->silent() ? 0 : ahead;
            const uint64_t at = (elapsed > lead ? elapsed - lead : 0) % total;
            const size_t now = heard.index_at(at);
            status.draw(status_text(at, total, now, notes.size(), notes[now]));
          }
          const uint16_t piece = std::min(left, PIECE_TICKS);
          speaker->tone(note.freq_hz, piece);
          if (!speaker->silence_told && speaker->silent()) {
            // Heard nothing: said at once, on a line of its own above the
            // status line.
            speaker->silence_told = true;
            status.clear();
            write_text(NO_SOUND_LINE);
          }
          left = static_cast<uint16_t>(left - piece);
          elapsed += piece;
        }
      }
    } while (loop);
  } catch (const ProgramExit&) {
    // An ending asked: the speaker stopped at once, without playing out.
  }  // a song played to its end: the speaker lets what it holds play out
  status.clear();
  return ending_signal() == 0 ? 0 : 128 + ending_signal();
}
