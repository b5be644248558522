#include "platform/terminal/terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

// Placeholder until the terminal backend lands: plain ANSI output and raw
// byte input, no escape-sequence decoding.
namespace {
class PlainTerminal : public TerminalDevices, public Keyboard, public Display {
 public:
  PlainTerminal() {
    if (tcgetattr(0, &saved_) != 0) throw std::runtime_error("standard input is not a terminal");
    termios raw = saved_;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
    std::fputs("\x1b[?1049h", stdout);
  }
  ~PlainTerminal() override {
    std::fputs("\x1b[?1049l", stdout);
    std::fflush(stdout);
    tcsetattr(0, TCSANOW, &saved_);
  }
  Keyboard& keyboard() override { return *this; }
  Display& display() override { return *this; }
  bool key_waiting() override { return false; }
  KeyEvent take_key() override {
    unsigned char b = 0;
    if (read(0, &b, 1) != 1) return KeyEvent{26, 0};
    return KeyEvent{b == 127 ? uint8_t{8} : b, 0};
  }
  void present(const Screen& s) override {
    std::fputs("\x1b[H", stdout);
    for (int r = 0; r < SCREEN_ROWS; ++r) {
      for (int c = 0; c < SCREEN_COLS; ++c) {
        uint8_t ch = s.cells[static_cast<size_t>(r)][static_cast<size_t>(c)].ch;
        std::fputc(ch >= 32 && ch < 127 ? ch : ' ', stdout);
      }
      if (r + 1 < SCREEN_ROWS) std::fputs("\r\n", stdout);
    }
    std::printf("\x1b[%d;%dH", s.cursor_row + 1, s.cursor_col + 1);
    std::fflush(stdout);
  }
  void set_mode(int) override {}

 private:
  termios saved_{};
};
}  // namespace

std::unique_ptr<TerminalDevices> terminal_open() { return std::make_unique<PlainTerminal>(); }
