#!/usr/bin/env python3
"""The example door without a console: standard input and output are not
terminals (a BBS that runs doors in the background), so the kit draws
nothing and reads nothing locally, yet runs the session; a SIGTERM from the
BBS ends it through wk_exit with the carrier-lost level.  Started on a
directory without a drop file, it shows its own usage and ends with 2.
Run as: test_hello_headless.py <quilmoot binary> <source dir>; the example
door is looked for next to the quilmoot binary."""
import os
import signal
import subprocess
import sys
import tempfile
import time


def main():
    door = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "hello-door")
    if not os.path.exists(door):
        print("FAIL: no hello-door next to", sys.argv[1])
        return 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="hello-headless-") as work:
        proc = subprocess.Popen([door, "-local"], cwd=work, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # The door waits for a key that never comes; give it time to start.
        time.sleep(2.0)
        if proc.poll() is not None:
            failures.append("the door ended by itself with %d" % proc.returncode)
        else:
            proc.send_signal(signal.SIGTERM)
        try:
            out, _ = proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, _ = proc.communicate()
            failures.append("SIGTERM did not end the door")
        if proc.returncode != 1:
            failures.append("level %d after SIGTERM, expected 1 (carrier lost)" % proc.returncode)
        if b"\x1b" in out:
            failures.append("terminal sequences written without a terminal: %r" % out[:200])
        if b"Hello" in out:
            failures.append("the door's screen was drawn on standard output: %r" % out[:200])
        env = {k: v for k, v in os.environ.items() if k not in ("TASK", "RA", "QUICK", "PCB", "BBS")}
        ran = subprocess.run([door, work], cwd=work, stdin=subprocess.DEVNULL,
                             capture_output=True, env=env, timeout=20)
        if ran.returncode != 2 or b"usage: hello-door" not in ran.stderr \
                or b"Critical Error" in ran.stdout + ran.stderr:
            failures.append("no drop file: status %d, %r" % (ran.returncode, ran.stdout + ran.stderr))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
