#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""scripts/install-deps against a package system of its own making: stand-ins
for dpkg-query, apt-get and sudo on PATH that report the packages' states
and record what would be installed, and package locks that this test holds
itself, so the script's waiting is seen against a real lock."""
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(SOURCE, "scripts", "install-deps")

# dpkg-query -W -f=FORMAT PACKAGE, for the states in FAKE_DPKG_STATES
# ("name=want ok status" entries separated by ";", one entry for each
# architecture a package is installed for); unknown packages as dpkg-query
# answers them.
FAKE_DPKG_QUERY = r'''#!/usr/bin/python3
import os, sys
states = {}
for entry in filter(None, os.environ.get("FAKE_DPKG_STATES", "").split(";")):
    name, status = entry.split("=", 1)
    states.setdefault(name, []).append(status)
fmt = next(a[3:] for a in sys.argv[1:] if a.startswith("-f="))
names = [a for a in sys.argv[1:] if not a.startswith("-")]
code = 0
for name in names:
    if name not in states:
        print(f"dpkg-query: no packages found matching {name}", file=sys.stderr)
        code = 1
        continue
    for status in states[name]:
        text = fmt.replace("${Status}", status).replace("${db:Status-Status}", status.split()[2])
        text = text.replace("${Package}", name).replace("\\n", "\n")
        sys.stdout.write(text)
sys.exit(code)
'''

# Records each call, one line of arguments with the time it came.
FAKE_APT_GET = r'''#!/bin/sh
echo "$(date +%s.%N) $*" >> "$FAKE_APT_LOG"
'''

FAKE_SUDO = '''#!/bin/sh
exec "$@"
'''

BUILD_PACKAGES = ["build-essential", "cmake", "pkg-config", "libncurses-dev", "libsdl2-dev", "libsndfile1-dev"]


class InstallDepsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="install-deps-")
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        for name, text in (("dpkg-query", FAKE_DPKG_QUERY), ("apt-get", FAKE_APT_GET), ("sudo", FAKE_SUDO)):
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        self.apt_log = os.path.join(self.dir, "apt.log")
        self.lock = os.path.join(self.dir, "lock-frontend")
        open(self.lock, "w").close()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_script(self, states, *args, wait=None, timeout=60):
        env = dict(os.environ)
        env["PATH"] = self.bin + ":" + env["PATH"]
        env["FAKE_DPKG_STATES"] = ";".join(f"{n}={s}" for n, s in states)
        env["FAKE_APT_LOG"] = self.apt_log
        env["STAVERLY_PACKAGE_LOCKS"] = self.lock + ":" + os.path.join(self.dir, "no-such-lock")
        if wait is not None:
            env["STAVERLY_APT_WAIT"] = str(wait)
        return subprocess.run(["bash", SCRIPT, *args], env=env, capture_output=True, text=True,
                              timeout=timeout)

    def apt_calls(self):
        if not os.path.exists(self.apt_log):
            return []
        with open(self.apt_log) as f:
            return [(float(line.split(" ", 1)[0]), line.split(" ", 1)[1].split()) for line in f]

    def installed(self):
        """The packages of the apt-get install call, if there was one."""
        for _, argv in self.apt_calls():
            if "install" in argv:
                return argv[argv.index("--no-install-recommends") + 1:]
        return None

    def test_any_installed_state_counts_as_installed(self):
        # Held back, marked for removal, or installed for two architectures:
        # each is installed, and nothing is fetched for it.
        for status in ("install ok installed", "hold ok installed", "deinstall ok installed",
                       "purge ok installed"):
            with self.subTest(status=status):
                if os.path.exists(self.apt_log):
                    os.remove(self.apt_log)
                result = self.run_script([(p, status) for p in BUILD_PACKAGES], "--build-only")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.apt_calls(), [], result.stdout)
        states = [(p, "install ok installed") for p in BUILD_PACKAGES] + [("libsdl2-dev", "hold ok installed")]
        result = self.run_script(states, "--build-only")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.apt_calls(), [])

    def test_packages_not_fully_installed_are_installed(self):
        # Unpacked but not configured, removed with its configuration left,
        # or never seen: each is missing, and only those are asked for.
        states = [(p, "install ok installed") for p in BUILD_PACKAGES if p not in ("cmake", "pkg-config", "libsdl2-dev")]
        states += [("cmake", "install ok unpacked"), ("pkg-config", "deinstall ok config-files")]
        result = self.run_script(states, "--build-only")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.installed(), ["cmake", "pkg-config", "libsdl2-dev"])
        commands = [argv[argv.index("update") if "update" in argv else argv.index("install")]
                    for _, argv in self.apt_calls()]
        self.assertEqual(commands, ["update", "install"])

    def test_build_only_asks_for_no_test_package(self):
        result = self.run_script([], "--build-only")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.installed(), BUILD_PACKAGES)
        os.remove(self.apt_log)
        result = self.run_script([])
        self.assertEqual(result.returncode, 0, result.stderr)
        everything = self.installed()
        self.assertEqual(everything[:len(BUILD_PACKAGES)], BUILD_PACKAGES)
        for package in ("libgtest-dev", "xvfb", "tmux", "nano", "vim"):
            self.assertIn(package, everything)

    def hold_lock(self, seconds):
        """Holds the stand-in lock as apt does (a POSIX write lock) for the
        given time on a thread; returns the thread and the time it let go."""
        taken = threading.Event()
        released = []

        def hold():
            fd = os.open(self.lock, os.O_RDWR)
            fcntl.lockf(fd, fcntl.LOCK_EX)
            taken.set()
            time.sleep(seconds)
            released.append(time.time())
            os.close(fd)

        thread = threading.Thread(target=hold)
        thread.start()
        self.assertTrue(taken.wait(10))
        return thread, released

    def test_waits_for_another_package_run(self):
        thread, released = self.hold_lock(3)
        result = self.run_script([], "--build-only")
        thread.join()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Waiting for another package manager run", result.stdout)
        calls = self.apt_calls()
        self.assertTrue(calls)
        self.assertGreaterEqual(calls[0][0], released[0])
        self.assertEqual(self.installed(), BUILD_PACKAGES)

    def test_gives_up_when_the_other_run_does_not_end(self):
        thread, _ = self.hold_lock(6)
        result = self.run_script([], "--build-only", wait=2)
        thread.join()
        self.assertEqual(result.returncode, 75)
        self.assertRegex(result.stderr, re.escape(self.lock) + r" after \d+ s")
        self.assertEqual(self.apt_calls(), [])

    def test_unknown_option_is_refused(self):
        result = self.run_script([], "--everything")
        self.assertEqual(result.returncode, 64)
        self.assertIn("usage: scripts/install-deps", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
