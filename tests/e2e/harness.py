# SPDX-License-Identifier: MIT
"""End-to-end harness: a real program in a pseudo-terminal, read back by a
terminal emulator (pyte), driven with the byte sequences real terminals send.

    from harness import Terminal, run_tests

    class MenuTest(unittest.TestCase):
        def test_exit(self):
            with Terminal("text", term="xterm-256color") as t:
                t.open_editor(tempo="5")   # a new song, the set-up answered
                t.press("F5")
                t.type("+q")
                self.assertEqual(t.exit_from_menu(), 0)
                self.assertEqual(t.modes(), t.modes_before)

    if __name__ == "__main__":
        run_tests()

Waiting never uses fixed sleeps: wait_text / wait_for poll the screen, and
wait_idle returns once the program has read every key sent, drawn its screen
and is blocked waiting for the next key. What many tests do the same way is
one method: main_menu, open_editor, save_as, song_list, alter_song,
exit_from_menu.
"""
import argparse
import fcntl
import os
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import pyte

# Paths of the programs, by short name ("text", "compact", "graphics"), filled
# from the command line by run_tests().
PROGRAMS = {}

# Generous: the machine may be busy building and running other tests.
TIMEOUT = 30.0

# The set-up questions of a new song, each at its row from column 5.
SETUP_QUESTIONS = [(18, "Bass or treble clef (B/T)? "), (19, "Adjust octave up or down (U/D)? "),
                   (20, "How many beats per measure? "), (21, "How many beats per whole note? "),
                   (22, "Enter tempo (0-9): ")]


def _xterm_keys():
    """Keys as xterm, VTE (GNOME Terminal), konsole, kitty and alacritty send
    them in normal cursor mode."""
    keys = {"Up": "\x1b[A", "Down": "\x1b[B", "Right": "\x1b[C", "Left": "\x1b[D",
            "Home": "\x1b[H", "End": "\x1b[F", "PgUp": "\x1b[5~", "PgDn": "\x1b[6~",
            "Ins": "\x1b[2~", "Del": "\x1b[3~"}
    fkeys = {"F1": "P", "F2": "Q", "F3": "R", "F4": "S"}
    tilde = {"F5": 15, "F6": 17, "F7": 18, "F8": 19, "F9": 20, "F10": 21, "F11": 23, "F12": 24}
    for name, final in fkeys.items():
        keys[name] = "\x1bO" + final
    for name, number in tilde.items():
        keys[name] = "\x1b[%d~" % number
    mods = {"Shift": 2, "Alt": 3, "Ctrl": 5}
    for mod, m in mods.items():
        for name, final in {"Up": "A", "Down": "B", "Right": "C", "Left": "D",
                            "Home": "H", "End": "F"}.items():
            keys["%s+%s" % (mod, name)] = "\x1b[1;%d%s" % (m, final)
        for name, number in {"PgUp": 5, "PgDn": 6, "Ins": 2, "Del": 3}.items():
            keys["%s+%s" % (mod, name)] = "\x1b[%d;%d~" % (number, m)
        for name, final in fkeys.items():
            keys["%s+%s" % (mod, name)] = "\x1b[1;%d%s" % (m, final)
        for name, number in tilde.items():
            keys["%s+%s" % (mod, name)] = "\x1b[%d;%d~" % (number, m)
    return keys


def _tmux_keys():
    """tmux and GNU screen: Home and End as \\E[1~ and \\E[4~, modified keys
    passed on in the xterm form."""
    keys = _xterm_keys()
    keys.update({"Home": "\x1b[1~", "End": "\x1b[4~"})
    return keys


def _linux_keys():
    """The Linux console: F1-F5 as \\E[[A-E, Shift+F1-F10 as F11-F20, no
    modifiers on the cursor keys (Ctrl+Left/Right need their alternatives)."""
    keys = {"Up": "\x1b[A", "Down": "\x1b[B", "Right": "\x1b[C", "Left": "\x1b[D",
            "Home": "\x1b[1~", "End": "\x1b[4~", "PgUp": "\x1b[5~", "PgDn": "\x1b[6~",
            "Ins": "\x1b[2~", "Del": "\x1b[3~"}
    for i, final in enumerate("ABCDE"):
        keys["F%d" % (i + 1)] = "\x1b[[" + final
    for i, number in enumerate([17, 18, 19, 20, 21, 23, 24]):
        keys["F%d" % (i + 6)] = "\x1b[%d~" % number
    for i, number in enumerate([23, 24, 25, 26, 28, 29, 31, 32, 33, 34]):
        keys["Shift+F%d" % (i + 1)] = "\x1b[%d~" % number
    return keys


def _rxvt_keys():
    """rxvt-unicode: F1-F12 as \\E[11~ ..., Shift with '$', Ctrl with '^'."""
    keys = {"Up": "\x1b[A", "Down": "\x1b[B", "Right": "\x1b[C", "Left": "\x1b[D",
            "Home": "\x1b[7~", "End": "\x1b[8~", "PgUp": "\x1b[5~", "PgDn": "\x1b[6~",
            "Ins": "\x1b[2~", "Del": "\x1b[3~",
            "Ctrl+Up": "\x1bOa", "Ctrl+Down": "\x1bOb", "Ctrl+Right": "\x1bOc", "Ctrl+Left": "\x1bOd",
            "Shift+Up": "\x1b[a", "Shift+Down": "\x1b[b", "Shift+Right": "\x1b[c", "Shift+Left": "\x1b[d",
            "Ctrl+Home": "\x1b[7^", "Ctrl+End": "\x1b[8^"}
    numbers = [11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24]
    for i, number in enumerate(numbers):
        keys["F%d" % (i + 1)] = "\x1b[%d~" % number
        keys["Ctrl+F%d" % (i + 1)] = "\x1b[%d^" % number
    for i, number in enumerate([23, 24, 25, 26, 28, 29, 31, 32, 33, 34]):
        keys["Shift+F%d" % (i + 1)] = "\x1b[%d~" % number
    keys["Shift+F11"] = "\x1b[23$"
    keys["Shift+F12"] = "\x1b[24$"
    return keys


# What each kind of terminal sends for the keys that are not plain characters.
KEYSETS = {"xterm": _xterm_keys(), "tmux": _tmux_keys(), "screen": _tmux_keys(),
           "linux": _linux_keys(), "rxvt": _rxvt_keys()}

# The key set a TERM value stands for.
TERM_KEYSETS = {"xterm-256color": "xterm", "xterm": "xterm", "tmux-256color": "tmux",
                "screen": "screen", "screen-256color": "screen", "linux": "linux",
                "rxvt-unicode": "rxvt", "rxvt-unicode-256color": "rxvt"}

# Keys every terminal sends the same way.
COMMON_KEYS = {"Enter": "\r", "Esc": "\x1b", "Tab": "\t", "Backspace": "\x7f", "Space": " "}


# System calls in which a program's main thread may wait (x86-64 numbers).
_CLOCK_NANOSLEEP, _FUTEX, _NANOSLEEP, _POLL, _PPOLL = 230, 202, 35, 7, 271


def _main_thread_syscall(pid):
    try:
        with open("/proc/%d/syscall" % pid) as f:
            return f.read().split()
    except OSError:
        return []


def waiting_out_a_tone(pid):
    """True when the main thread of process pid waits out a tone: it sleeps,
    or waits on files with a time limit (the sound device's progress, or only
    the clock, while an ending signal may wake it)."""
    fields = _main_thread_syscall(pid)
    if not fields or fields[0] == "running":
        return False
    number, args = int(fields[0]), [int(a, 16) for a in fields[1:7]]
    if number == _POLL:
        return args[2] not in (0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF)
    if number == _PPOLL:
        return args[2] != 0
    return number in (_CLOCK_NANOSLEEP, _FUTEX, _NANOSLEEP)


class _Screen(pyte.Screen):
    """pyte's screen plus REP (repeat the last character), which ncurses
    uses for runs of one character under xterm-256color."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self._last = " "

    def draw(self, data):
        if data:
            self._last = data[-1]
        super().draw(data)

    def repeat_last(self, count=1, *args, **kwargs):
        super().draw(self._last * max(1, count))

    def select_graphic_rendition(self, *attrs, private=False):
        # CSI > ... m sets keyboard modes (vim sends it), not colours.
        if not private:
            super().select_graphic_rendition(*attrs)


class _Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_last")


def _stty_g(fd):
    return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, text=True, check=True).stdout.strip()


def _take_terminal():
    # The pseudo-terminal becomes the program's controlling terminal, so that
    # window-size changes reach it as they do in a real terminal.
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    # Runs ended by a crash signal leave no core files behind.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class Terminal:
    """One run of a program in a pseudo-terminal of rows x cols under TERM."""

    def __init__(self, program="text", term="xterm-256color", rows=25, cols=80,
                 env=None, cwd=None, keyset=None, locale="C.UTF-8", args=()):
        self.term = term
        self.program = program
        self.keys = dict(KEYSETS[keyset or TERM_KEYSETS.get(term, "xterm")])
        self.keys.update(COMMON_KEYS)
        self.rows, self.cols = rows, cols
        self.bytes_received = 0
        self.output = bytearray()  # every byte the program wrote, as written
        self.master, self.slave = os.openpty()
        self._set_size(self.slave, rows, cols)
        # The modes a shell leaves the terminal in, as the program finds them.
        self.modes_before = _stty_g(self.slave)
        self.screen = _Screen(cols, rows)
        self.stream = _Stream(self.screen)
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                       "HOME": os.environ.get("HOME", "/tmp"),
                       "TERM": term, "LC_ALL": locale}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                environment[name] = os.environ[name]
        # No sound card is needed: the program falls back to a silent speaker.
        environment.setdefault("SDL_AUDIODRIVER", "dummy")
        # Songs kept when a run is ended from outside go to a folder of this
        # run's own, removed with it, never to the user's.
        self.state_home = tempfile.mkdtemp(prefix="staverly-state-")
        environment["XDG_STATE_HOME"] = self.state_home
        environment.update(env or {})
        # A short name or a path, with its arguments; or a whole command line
        # (a list).
        argv = [PROGRAMS.get(program, program)] + list(args) if isinstance(program, str) else list(program)
        # When the program was started, for timing it apart from the set-up
        # of its terminal above.
        self.started_at = time.monotonic()
        self.proc = subprocess.Popen(argv, stdin=self.slave, stdout=self.slave, stderr=self.slave,
                                     cwd=cwd, env=environment, preexec_fn=_take_terminal, close_fds=True)
        # The process whose waits are watched: the program, or, when a
        # command line starts it under a shell, the program once found.
        self.pid = self.proc.pid

    # --- the window -------------------------------------------------------
    @staticmethod
    def _set_size(fd, rows, cols):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def resize(self, rows, cols):
        """Changes the window size as a terminal emulator does (the program
        gets SIGWINCH)."""
        self.rows, self.cols = rows, cols
        self.screen.resize(rows, cols)
        self._set_size(self.master, rows, cols)

    # --- output -----------------------------------------------------------
    def pump(self, timeout=0.05):
        """Reads what the program has written so far into the emulator."""
        if self.master is None:  # hung up
            return False
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        self.bytes_received += len(data)
        self.output += data
        self.stream.feed(data)
        return bool(data)

    def _drain(self):
        while self.pump(0):
            pass

    def wait_for(self, condition, timeout=TIMEOUT, what="the screen"):
        deadline = time.monotonic() + timeout
        while True:
            self._drain()
            if condition():
                return
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.dump()))
            self.pump(0.05)

    def wait_text(self, row, col, text, timeout=TIMEOUT):
        self.wait_for(lambda: self.text_at(row, col, len(text)) == text, timeout,
                      "%r at (%d, %d)" % (text, row, col))

    def waiting_out_a_tone(self):
        return waiting_out_a_tone(self.pid)

    def _blocked_on_keyboard(self):
        """True when the program's main thread sleeps in poll() or select()
        without a time limit: it has nothing left to do but wait for a key."""
        fields = _main_thread_syscall(self.pid)
        if not fields or fields[0] == "running":
            return False
        number = int(fields[0])
        args = [int(a, 16) for a in fields[1:7]]
        if number == 0:  # read(0, ...): a plain blocking read of the keyboard
            return args[0] == 0
        if number == _POLL:  # poll(fds, nfds, timeout)
            return args[2] in (0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF)
        if number == _PPOLL:  # ppoll(fds, nfds, timeout pointer, ...)
            return args[2] == 0
        if number in (23, 270):  # select / pselect6: no timeout pointer
            return args[4] == 0
        return False

    def _unread_input(self):
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def wait_idle(self, timeout=TIMEOUT):
        """Returns once every key sent has been read and handled and the
        screen is drawn: the program waits for the next key."""
        deadline = time.monotonic() + timeout
        settled = 0
        while True:
            self._drain()
            if self.proc.poll() is not None:
                return
            if self._unread_input() == 0 and self._blocked_on_keyboard():
                self._drain()
                # Seen twice in a row, with nothing written in between.
                settled += 1
                if settled >= 2:
                    return
            else:
                settled = 0
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for the program to wait for a key; screen:\n"
                                     + self.dump())
            self.pump(0.01)

    # --- reading the screen ----------------------------------------------
    def text_at(self, row, col, length):
        line = self.screen.buffer[row]
        return "".join(line[c].data for c in range(col, min(col + length, self.cols)))

    def row_text(self, row):
        return self.text_at(row, 0, self.cols).rstrip()

    def lines(self):
        return [self.row_text(r) for r in range(self.rows)]

    def cursor(self):
        return (self.screen.cursor.y, self.screen.cursor.x)

    def cursor_visible(self):
        return not self.screen.cursor.hidden

    def dump(self):
        return "\n".join("%2d|%s" % (r, line) for r, line in enumerate(self.lines()))

    # --- input ------------------------------------------------------------
    def send(self, data):
        """Raw bytes (or text, sent as UTF-8) as the terminal would send them.
        Returns once the bytes have reached the program's side of the
        terminal (the kernel passes them on a moment after the write), so
        that a following wait_idle cannot mistake "not there yet" for "done"."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        read_before = self._bytes_read()
        os.write(self.master, data)
        deadline = time.monotonic() + 5.0
        while self.proc.poll() is None and time.monotonic() < deadline:
            if self._unread_input() > 0:
                break
            read_now = self._bytes_read()
            if read_before is None or read_now is None or read_now - read_before >= len(data):
                break
            self.pump(0.001)

    def _bytes_read(self):
        """Bytes the program has read so far, from any file."""
        try:
            with open("/proc/%d/io" % self.pid) as f:
                for line in f:
                    if line.startswith("rchar:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def type(self, text):
        self.send(text)

    # --- the program's menus and questions -----------------------------------
    def main_menu(self, timeout=TIMEOUT):
        """Waits until the main menu asks for a choice and the program waits
        for it."""
        self.wait_text(17, 30, "Enter your choice: ", timeout)
        self.wait_idle(timeout)

    def open_editor(self, tempo="9", answers=None):
        """From the main menu, a new song: the set-up questions each answered
        at its place, by default the treble clef, no octave shift and 4/4 at
        the given tempo; returns once the editor waits for keys."""
        self.main_menu()
        self.type("1")
        for (row, question), text in zip(SETUP_QUESTIONS, answers or ("t", "", "4", "4", tempo)):
            self.answer(row, question, text)
        if self.program == "text":
            self.wait_text(23, 33, "Hit ? for help")
        self.wait_idle()

    def save_as(self, name, choice="3"):
        """Saves the song as `name`: the menu choice that saves (3 at the
        main menu, 4 at the edit menu), then the name."""
        self.type(choice)
        self.answer(22, "Enter song name to save: ", name)

    def song_list(self, choice):
        """A main menu choice that lists the songs (2 plays, 4 alters); returns
        once the program asks which song."""
        self.type(choice)
        self.wait_text(22, 5, "Enter song: ")
        self.wait_idle()

    def alter_song(self, name):
        """From the main menu, the song `name` loaded into the edit menu."""
        self.song_list("4")
        self.type(name)
        self.press("Enter")
        self.wait_text(4, 35, "Edit Menu")
        self.wait_idle()

    def exit_from_menu(self):
        """Ends the program by the main menu's choice 5; returns its exit
        code."""
        self.main_menu()
        self.type("5")
        return self.wait_exit()

    def answer(self, row, question, text):
        """Waits for a question asked at (row, 5), then types the answer and
        Enter."""
        self.wait_text(row, 5, question)
        self.wait_idle()
        self.type(text)
        self.press("Enter")

    def press(self, *names):
        """Named keys as this terminal sends them: "F5", "Shift+F9",
        "Ctrl+Left", "Ins", "Enter", "Esc", "Alt+x", "Ctrl+c" ..."""
        for name in names:
            self.send(self.key(name))

    def key(self, name):
        if name in self.keys:
            return self.keys[name]
        if name.startswith("Alt+") and len(name) == 5:
            return "\x1b" + name[4]
        if name.startswith("Ctrl+") and len(name) == 6 and name[5].isalpha():
            return chr(ord(name[5].lower()) - ord("a") + 1)
        raise KeyError("a %s terminal does not send %s" % (self.term, name))

    # --- the end ----------------------------------------------------------
    def signal(self, sig):
        self.proc.send_signal(sig)

    def wait_exit(self, timeout=TIMEOUT):
        """The exit code (negative: ended by that signal)."""
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None:
            self.pump(0.02)
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end; screen:\n" + self.dump())
        self._drain()
        return self.proc.returncode

    def modes(self):
        """The terminal's modes as `stty -g` prints them."""
        return _stty_g(self.slave)

    def hang_up(self):
        """The terminal goes away, as when its window is closed: the
        program's side of it hangs up."""
        os.close(self.master)
        self.master = None

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                if fd is not None:
                    os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.state_home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def write(path, data):
    """Writes the bytes data to the file at path."""
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    """The bytes of the file at path."""
    with open(path, "rb") as f:
        return f.read()


def shim(name):
    """A library the build puts beside the programs, for LD_PRELOAD; under
    AddressSanitizer it is let come before the sanitizer's runtime."""
    path = os.path.join(os.path.dirname(PROGRAMS["text"]), name + ".so")
    if not os.path.exists(path):
        raise AssertionError("%s is missing: build the project first" % path)
    return {"LD_PRELOAD": path,
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}


def wait_until(condition, what, timeout=TIMEOUT):
    """Polls condition() until it holds; fails naming what was awaited."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class VirtualDisplay:
    """An X server of its own (Xvfb), on a display number it chooses itself,
    for the graphics build's window:

        with VirtualDisplay() as x:
            env = dict(os.environ, DISPLAY=x.display)
    """

    def __enter__(self):
        # Servers started at the same moment by tests running side by side can
        # race for one display number, and the loser ends without naming one:
        # it is started again, as the number it lost is then taken.
        for _ in range(5):
            read_end, write_end = os.pipe()
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            with os.fdopen(read_end) as r:
                number = r.readline().strip()
            if number:
                self.display = ":" + number
                return self
            self.server.wait(timeout=TIMEOUT)
        raise AssertionError("Xvfb started five times without opening a display")

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait(timeout=TIMEOUT)
        return False


def run_tests():
    """Entry point of a test file: takes --text/--compact/--graphics program
    paths (ctest passes them), then runs the file's unittest cases."""
    parser = argparse.ArgumentParser()
    for name in ("text", "compact", "graphics", "staverly"):
        parser.add_argument("--" + name)
    args, rest = parser.parse_known_args()
    for name in ("text", "compact", "graphics", "staverly"):
        if getattr(args, name):
            PROGRAMS[name] = os.path.abspath(getattr(args, name))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
