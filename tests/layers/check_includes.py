#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when an include points up the program's layers.

The layers, from the bottom (docs/architecture.md draws them):

  console/                 the screen model, the keyboard, the device seam
  files/                   the safe writer, on the system alone
  state/                   the song and editor state
  sound/ songfile/ screen/ side by side, each on state/ and console/;
                           songfile/ writes through files/
  interchange/             beside songfile/, on sound/, songfile/ and files/
  editor/                  on interchange/ (W exports as the command does),
                           screen/, sound/, songfile/
  shell/ cli/              on top
  platform/*               implements console/'s interfaces; audio and web
                           take their samples from sound/
  builds/                  chooses the backends: may include anything

A file may include only its own folder and the folders its layer lists
below. The logic above platform/ names no machine library either: curses
and SDL are for platform/ alone.

Usage: check_includes.py SOURCE_DIR
"""
import pathlib
import re
import sys

BELOW = {
    "console": set(),
    "files": set(),
    "state": {"console"},
    "sound": {"state", "console"},
    "songfile": {"files", "state", "console"},
    "screen": {"state", "console"},
    "interchange": {"sound", "songfile", "files", "state", "console"},
    "editor": {"interchange", "screen", "sound", "songfile", "files", "state", "console"},
    "shell": {"editor", "interchange", "screen", "sound", "songfile", "files", "state", "console"},
    "cli": {"interchange", "editor", "screen", "sound", "songfile", "files", "state", "console"},
    "platform/terminal": {"console"},
    "platform/window": {"console"},
    "platform/audio": {"sound", "console"},
    "platform/headless": {"console"},
    "platform/web": {"sound", "console"},
}
# Folders free to include anything: the programs' main()s, and what tests,
# measures or builds the program.
UNCHECKED = ("builds", "tests", "bench", "tools", "build")

LOGIC = {"console", "files", "state", "sound", "songfile", "screen", "interchange", "editor", "shell", "cli"}
MACHINE_HEADER = re.compile(r"^(SDL2?/|SDL[_.]|n?curses|term\.h|termios\.h)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer_of(relative):
    """The layer a path belongs to: 'platform/x' for a backend, else its top folder."""
    parts = relative.parts
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def problems_in(root, path):
    relative = path.relative_to(root)
    own = layer_of(relative)
    if own not in BELOW:
        if len(relative.parts) > 1:
            yield f"{relative}: the folder {own}/ has no place in the layers (add it to tests/layers/check_includes.py)"
        return
    allowed = BELOW[own] | {own}
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        kind, name = match.groups()
        if kind == "<":
            if own in LOGIC and MACHINE_HEADER.match(name):
                yield f"{relative}:{number}: includes <{name}>, a machine library; only platform/ may"
            continue
        target = pathlib.PurePosixPath(name)
        if len(target.parts) < 2:
            continue  # a file beside this one
        target_layer = layer_of(target)
        if target_layer not in allowed:
            may = ", ".join(sorted(f"{layer}/" for layer in allowed))
            yield f"{relative}:{number}: includes {name}, which points up or sideways; {own}/ may include {may}"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1]).resolve()
    problems = []
    checked = 0
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".h") or not path.is_file():
            continue
        relative = path.relative_to(root)
        if relative.parts[0] in UNCHECKED or relative.parts[0].startswith("."):
            continue
        checked += 1
        problems.extend(problems_in(root, path))
    for problem in problems:
        print(problem)
    if checked == 0:
        print(f"no sources found under {root}")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
