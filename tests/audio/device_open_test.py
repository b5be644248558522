#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""staverly-tone-probe with a sound device that never opens: SDL's disk driver
writing into a pipe nobody reads, so that its open waits for ever. The
device is given up after two seconds for the silent speaker, which keeps the
tones' time; --device, which insists on the device, fails with code 3; and
an ending signal during the wait ends the probe at once with 128 + the
signal."""
import os
import signal
import subprocess
import sys
import tempfile
import time

# A hang check, not a speed target: the wait for the device is two seconds.
HANG = 15


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    probe = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        fifo = os.path.join(work, "device")
        os.mkfifo(fifo)
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=fifo)

        began = time.monotonic()
        result = subprocess.run([probe, "440", "50"], env=env, capture_output=True, text=True, timeout=HANG)
        took = time.monotonic() - began
        if result.returncode != 0:
            fail("without its device the probe ended with %d: %s" % (result.returncode, result.stderr))
        if took < 0.5:
            fail("the tone of half a second was not kept in silence (%.2f s)" % took)

        result = subprocess.run([probe, "--device", "440", "50"], env=env, capture_output=True, text=True,
                                timeout=HANG)
        if result.returncode != 3 or "cannot be opened" not in result.stderr:
            fail("--device without a device: code %d, %r" % (result.returncode, result.stderr))

        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            proc = subprocess.Popen([probe, "440", "6000"], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            time.sleep(0.3)  # inside the wait for the device
            proc.send_signal(sig)
            try:
                code = proc.wait(timeout=HANG)
            except subprocess.TimeoutExpired:
                proc.kill()
                fail("%s during the wait for the device did not end the probe" % sig.name)
            if code != 128 + sig:
                fail("%s during the wait for the device: code %d" % (sig.name, code))
    print("ok")


if __name__ == "__main__":
    main()
