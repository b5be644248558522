# SPDX-License-Identifier: MIT
"""What the benchmarks share: where the programs are, the peers they are
compared with (other terminal programs installed on the machine), and one
way of printing a figure measured several times.

STAVERLY_BUILD names another build folder to measure (for example a copy of
an older build, to compare two versions in the same conditions); the
benchmarks then measure it as it is, without building."""
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = os.environ.get("STAVERLY_BUILD") or os.path.join(ROOT, "build", "release")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402


def build(*targets):
    """Builds the targets in the release build, unless another build folder
    is being measured; points the harness at the programs."""
    if not os.environ.get("STAVERLY_BUILD"):
        subprocess.run(["cmake", "--build", "--preset", "release", "--target", *targets],
                       cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    for name in ("text", "compact", "graphics"):
        harness.PROGRAMS[name] = os.path.join(BUILD, "staverly-" + name)


def program(name):
    return os.path.join(BUILD, name)


# --- peers -------------------------------------------------------------------
# Each peer: its command line, and how to tell from the emulated screen that
# its first screen is up (rows x columns as the harness emulates them).

def _nano_ready(t):
    return any("^G Help" in t.row_text(r) for r in range(t.rows - 3, t.rows))


def _vim_ready(t):
    return any("VIM - Vi IMproved" in line for line in t.lines())


PEERS = {
    "nano": (["nano", "--ignorercfiles"], _nano_ready),
    "vim": (["vim", "-u", "NONE", "-i", "NONE", "-N", "-n"], _vim_ready),
}


def peers():
    """The peers installed on this machine, by name."""
    return [name for name in PEERS if shutil.which(PEERS[name][0][0])]


def peer_argv(name):
    argv = list(PEERS[name][0])
    argv[0] = shutil.which(argv[0])
    return argv


def peer_ready(name, t):
    return PEERS[name][1](t)


# --- figures -----------------------------------------------------------------

def spread(values, unit, digits=1):
    """min / median / max of a figure measured several times."""
    fmt = "%%.%df" % digits
    return ("median " + fmt + " %s (min " + fmt + ", max " + fmt + "; %d runs)") % (
        statistics.median(values), unit, min(values), max(values), len(values))


def ratio(ours, theirs):
    """ours / theirs, as text; '-' when the peer's figure is 0."""
    return "%.2f" % (ours / theirs) if theirs else "-"
