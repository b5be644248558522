#include "platform/terminal/terminal.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/program_exit.hpp"
#include "platform/terminal/cp437.hpp"
#include "platform/terminal/key_decoder.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// How long a lone ESC waits for the rest of a sequence before it counts as
// the Esc key, unless ESCDELAY (milliseconds, as curses programs read it)
// says otherwise.
constexpr int DEFAULT_ESCAPE_DELAY_MS = 50;

// --- What the signal handlers may touch -----------------------------------
// Handlers only set a flag and wake the key wait, or, for a crash, put the
// terminal back with prepared bytes and die of the same signal.

volatile sig_atomic_t pending_signal = 0;  // a signal asked the program to end
volatile sig_atomic_t window_resized = 0;
volatile sig_atomic_t stop_asked = 0;      // SIGTSTP from outside (Ctrl-Z is a key here)
volatile sig_atomic_t terminal_taken = 0;
int wake_pipe[2] = {-1, -1};
termios saved_modes{};        // the terminal's modes as the program found them
char reset_bytes[512];        // leaves the alternate screen, shows the cursor
size_t reset_length = 0;
int saved_stderr = -1;        // the real standard error, while it is held back
int held_stderr = -1;         // what was written to standard error meanwhile

const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void write_all(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// Standard error as it was, with what was written to it while the screen
// was up (messages of the libraries, a crash report) shown after all.
void give_back_stderr() {
  if (saved_stderr < 0) return;
  dup2(saved_stderr, STDERR_FILENO);
  char buffer[4096];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(held_stderr, buffer, sizeof buffer, at);
    if (n <= 0) break;
    write_all(STDERR_FILENO, buffer, static_cast<size_t>(n));
    at += n;
  }
  close(saved_stderr);
  close(held_stderr);
  saved_stderr = -1;
  held_stderr = -1;
}

// Async-signal-safe: only write, tcsetattr, dup2, pread and close.
void restore_in_haste() {
  if (!terminal_taken) return;
  terminal_taken = 0;
  write_all(STDOUT_FILENO, reset_bytes, reset_length);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
  give_back_stderr();
}

void die_of(int sig) {
  restore_in_haste();
  std::signal(sig, SIG_DFL);
  raise(sig);  // delivered as this handler returns
}

extern "C" void on_ending_signal(int sig) {
  int saved_errno = errno;
  if (pending_signal != 0) {
    // Asked twice while busy (playing, say): leave now.
    die_of(sig);
  } else {
    pending_signal = sig;
    if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], "s", 1);
  }
  errno = saved_errno;
}

extern "C" void on_crash_signal(int sig) { die_of(sig); }

extern "C" void on_window_change(int) {
  int saved_errno = errno;
  window_resized = 1;
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], "w", 1);
  errno = saved_errno;
}

extern "C" void on_stop_signal(int) {
  int saved_errno = errno;
  stop_asked = 1;
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], "t", 1);
  errno = saved_errno;
}

struct SavedAction {
  int sig;
  struct sigaction action;
};

// --- The terminal ----------------------------------------------------------

class CursesTerminal;
CursesTerminal* open_terminal = nullptr;  // the one terminal the program holds
bool exit_hook_set = false;

class CursesTerminal : public TerminalDevices, public Keyboard, public Display {
 public:
  CursesTerminal();
  ~CursesTerminal() override { close_terminal(); }
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  Keyboard& keyboard() override { return *this; }
  Display& display() override { return *this; }

  bool key_waiting() override;
  KeyEvent take_key() override;
  void present(const Screen& screen) override;
  void set_mode(int) override { full_redraw_ = true; }

  void close_terminal();

 private:
  void install_handlers();
  void restore_handlers();
  void hold_back_stderr();
  void prepare_reset_bytes();
  void end_if_asked();
  void stop_if_asked();
  void follow_window_size();
  bool read_keys(int timeout_ms);
  void settle_lone_escape();
  int escape_wait_left_ms() const;
  void draw();
  void draw_size_notice();
  void put_cell(int row, int col, Cell cell);
  void colour_of(uint8_t attribute, attr_t& attrs, short& pair);

  SCREEN* curses_ = nullptr;
  bool open_ = false;
  bool utf8_ = false;
  bool colours_ = false;
  bool default_colours_ = false;
  bool too_small_ = false;
  bool full_redraw_ = true;
  int escape_delay_ms_ = DEFAULT_ESCAPE_DELAY_MS;
  Clock::time_point last_byte_{};
  bool all_read_ = true;  // the last read took every byte there was
  KeyDecoder decoder_;
  Screen wanted_{};  // the screen model as last presented
  Screen shown_{};   // what the terminal shows
  short pair_of_[128] = {};  // colour pair of each attribute (without blink), 0 until made
  short next_pair_ = 1;
  SavedAction saved_actions_[16] = {};
  int saved_action_count_ = 0;
};

int escape_delay_from_environment() {
  const char* value = std::getenv("ESCDELAY");
  if (value == nullptr || *value == '\0') return DEFAULT_ESCAPE_DELAY_MS;
  char* end = nullptr;
  long ms = std::strtol(value, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return DEFAULT_ESCAPE_DELAY_MS;
  return static_cast<int>(ms);
}

extern "C" void restore_at_exit() {
  if (open_terminal != nullptr) open_terminal->close_terminal();
}

CursesTerminal::CursesTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  if (open_terminal != nullptr) throw std::runtime_error("the terminal is already in use");
  if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) throw std::runtime_error("cannot read the terminal's modes");
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  escape_delay_ms_ = escape_delay_from_environment();
  pending_signal = 0;
  window_resized = 0;

  // Only the character set follows the user's locale: numbers are read and
  // written the same everywhere.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  // Ours before curses starts, so that curses installs none of its own.
  install_handlers();
  hold_back_stderr();
  use_tioctl(TRUE);
  curses_ = newterm(nullptr, stdout, stdin);
  if (curses_ == nullptr) {
    give_back_stderr();
    restore_handlers();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("this terminal type is unknown: TERM=") + (term ? term : ""));
  }
  // A terminal that cannot place the cursor (TERM=dumb) only scrolls lines
  // of text: the screen could never be shown on it.
  const char* place_cursor = tigetstr("cup");
  if (place_cursor == nullptr || place_cursor == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(curses_);
    curses_ = nullptr;
    give_back_stderr();
    restore_handlers();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("this terminal cannot place the cursor: TERM=") + (term ? term : ""));
  }
  open_ = true;
  open_terminal = this;
  if (!exit_hook_set) {
    exit_hook_set = true;
    std::atexit(restore_at_exit);
  }
  // Raw: Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q arrive as keys. Keys are read and
  // decoded here, never by curses.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);  // always finish a frame, even with keys typed ahead
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (has_colors()) {
    colours_ = start_color() == OK;
    default_colours_ = colours_ && use_default_colors() == OK;
  }
  curs_set(1);
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  prepare_reset_bytes();
  terminal_taken = 1;
  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
}

void CursesTerminal::install_handlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  auto install = [&](int sig, void (*handler)(int)) {
    action.sa_handler = handler;
    SavedAction& saved = saved_actions_[saved_action_count_++];
    saved.sig = sig;
    sigaction(sig, &action, &saved.action);
  };
  for (int sig : ending_signals) install(sig, on_ending_signal);
  for (int sig : crash_signals) install(sig, on_crash_signal);
  install(SIGWINCH, on_window_change);
  install(SIGTSTP, on_stop_signal);
}

void CursesTerminal::restore_handlers() {
  for (int i = 0; i < saved_action_count_; ++i) sigaction(saved_actions_[i].sig, &saved_actions_[i].action, nullptr);
  saved_action_count_ = 0;
}

// Whatever a library writes to standard error while the screen is up would
// land in the middle of it: keep it aside and show it once the terminal is
// back to normal.
void CursesTerminal::hold_back_stderr() {
  int held = memfd_create("staverly-stderr", MFD_CLOEXEC);
  if (held < 0) {
    char name[] = "/tmp/staverly-stderr-XXXXXX";
    held = mkostemp(name, O_CLOEXEC);
    if (held >= 0) unlink(name);
  }
  if (held < 0) return;
  std::fflush(stderr);
  saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_stderr < 0) {
    close(held);
    return;
  }
  held_stderr = held;
  dup2(held_stderr, STDERR_FILENO);
}

void CursesTerminal::prepare_reset_bytes() {
  // CAN first: ends any sequence a crash may have cut off half-way.
  std::string reset = "\x18";
  for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
    char* cap = tigetstr(name);
    if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) reset += cap;
  }
  reset += "\r\n";
  reset_length = std::min(reset.size(), sizeof reset_bytes);
  std::memcpy(reset_bytes, reset.data(), reset_length);
}

void CursesTerminal::close_terminal() {
  if (!open_) return;
  open_ = false;
  open_terminal = nullptr;
  terminal_taken = 0;
  endwin();
  delscreen(curses_);
  curses_ = nullptr;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
  std::fflush(stderr);
  give_back_stderr();
  restore_handlers();
  for (int& fd : wake_pipe) {
    close(fd);
    fd = -1;
  }
}

// SIGINT, SIGTERM, SIGHUP or SIGQUIT from outside end the program the
// ordinary way, so that everything is put back on the way out.
void CursesTerminal::end_if_asked() {
  int sig = pending_signal;
  if (sig != 0) throw ProgramExit{128 + sig};
}

// Stopped from outside: the terminal goes back to the shell as it was while
// the program sleeps, and the screen comes back when it is continued.
void CursesTerminal::stop_if_asked() {
  if (!stop_asked) return;
  stop_asked = 0;
  endwin();
  terminal_taken = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
  struct sigaction stop_now {}, ours {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  sigaction(SIGTSTP, &stop_now, &ours);
  raise(SIGTSTP);  // sleeps here until continued
  sigaction(SIGTSTP, &ours, nullptr);
  reset_prog_mode();
  terminal_taken = 1;
  window_resized = 1;  // the window may have changed meanwhile
  full_redraw_ = true;
}

void CursesTerminal::follow_window_size() {
  stop_if_asked();
  if (!window_resized) return;
  window_resized = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
  full_redraw_ = true;
  draw();
}

int CursesTerminal::escape_wait_left_ms() const {
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte_).count();
  return escape_delay_ms_ - static_cast<int>(std::min<long long>(waited, escape_delay_ms_));
}

void CursesTerminal::settle_lone_escape() {
  if (decoder_.holding() && escape_wait_left_ms() <= 0) decoder_.silence();
}

// Waits up to timeout_ms (-1: without end) for bytes, a signal or a window
// change, and decodes what came. False when no byte came.
bool CursesTerminal::read_keys(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) <= 0) return false;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
  unsigned char bytes[512];
  ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) throw ProgramExit{128 + SIGHUP};  // the terminal has gone
  // An ESC that ended everything typed so far, a pause ago, was the Esc key.
  // (One cut off by a full read is not: the rest was already waiting.)
  if (all_read_) settle_lone_escape();
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(bytes[i]);
  last_byte_ = Clock::now();
  all_read_ = static_cast<size_t>(n) < sizeof bytes;
  return true;
}

bool CursesTerminal::key_waiting() {
  end_if_asked();
  follow_window_size();
  if (!read_keys(0)) settle_lone_escape();
  end_if_asked();
  follow_window_size();
  // While the window is too small, keys are not for the program.
  while (too_small_ && decoder_.has_key()) decoder_.take_key();
  return decoder_.has_key();
}

KeyEvent CursesTerminal::take_key() {
  for (;;) {
    end_if_asked();
    follow_window_size();
    while (too_small_ && decoder_.has_key()) decoder_.take_key();
    if (decoder_.has_key()) return decoder_.take_key();
    int timeout = -1;
    if (decoder_.holding()) {
      timeout = escape_wait_left_ms();
      if (timeout <= 0) {
        // The pause is over, unless more bytes are already waiting.
        if (!read_keys(0)) decoder_.silence();
        continue;
      }
    }
    read_keys(timeout);
  }
}

void CursesTerminal::present(const Screen& screen) {
  if (!open_) return;
  wanted_ = screen;
  follow_window_size();
  draw();
}

void CursesTerminal::draw() {
  if (too_small_) {
    draw_size_notice();
    return;
  }
  bool changed = full_redraw_;
  if (full_redraw_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLS; ++c) {
      Cell cell = wanted_.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      Cell& shown = shown_.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (!full_redraw_ && cell == shown) continue;
      put_cell(r, c, cell);
      shown = cell;
      changed = true;
    }
  }
  full_redraw_ = false;
  int row = std::min<int>(std::max<int>(wanted_.cursor_row, 0), SCREEN_ROWS - 1);
  int col = std::min<int>(std::max<int>(wanted_.cursor_col, 0), SCREEN_COLS - 1);
  if (!changed && row == shown_.cursor_row && col == shown_.cursor_col) return;
  shown_.cursor_row = static_cast<int16_t>(row);
  shown_.cursor_col = static_cast<int16_t>(col);
  wmove(stdscr, row, col);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::draw_size_notice() {
  char notice[120];
  std::snprintf(notice, sizeof notice, "Please make the window at least %d x %d (now %d x %d)", SCREEN_COLS,
                SCREEN_ROWS, COLS, LINES);
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, notice, COLS);
  wmove(stdscr, 0, 0);
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  full_redraw_ = true;  // everything again once it is large enough
}

void CursesTerminal::put_cell(int row, int col, Cell cell) {
  attr_t attrs = A_NORMAL;
  short pair = 0;
  colour_of(cell.attr, attrs, pair);
  if (utf8_) {
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_unicode(cell.ch)), 0};
    cchar_t shown{};
    setcchar(&shown, glyph, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &shown);
  } else {
    char acs = cp437_acs(cell.ch);
    chtype glyph = acs != 0 ? NCURSES_ACS(acs) : static_cast<chtype>(static_cast<unsigned char>(cp437_ascii(cell.ch)));
    mvwaddch(stdscr, row, col, glyph | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

// The CGA attribute: foreground in bits 0-3 (bit 3 bright), background in
// bits 4-6, blink in bit 7. Light grey on black is the terminal's own
// colours.
void CursesTerminal::colour_of(uint8_t attribute, attr_t& attrs, short& pair) {
  constexpr short cga_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  attrs = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  if (!colours_) {
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    return;
  }
  bool bright_colours = COLORS >= 16;
  if ((fg & 8) && !bright_colours) attrs |= A_BOLD;
  short curses_fg = static_cast<short>(cga_to_curses[fg & 7] + ((fg & 8) && bright_colours ? 8 : 0));
  short curses_bg = cga_to_curses[bg];
  if (default_colours_) {
    if (fg == 7) curses_fg = -1;
    if (bg == 0) curses_bg = -1;
  }
  if (curses_fg == -1 && curses_bg == -1) return;
  if (!default_colours_ && curses_fg == COLOR_WHITE && curses_bg == COLOR_BLACK) return;
  short& made = pair_of_[attribute & 0x7F];
  if (made == 0) {
    if (next_pair_ >= COLOR_PAIRS) return;  // no pairs left: the terminal's colours
    made = next_pair_++;
    init_pair(made, curses_fg, curses_bg);
  }
  pair = made;
}

}  // namespace

std::unique_ptr<TerminalDevices> terminal_open() { return std::make_unique<CursesTerminal>(); }
