#!/usr/bin/env python3
"""CPU the door uses while a caller sits idle at the Main Menu, in the story
chooser and in the editor, and how soon an exit request is seen there.

    python3 bench/idle_places.py build/quilmoot [--seconds 60]

Each place runs in its own copy of demo/ at the same time, started from a
BBS drop file so that the kit's kernel runs its checks as it would on a
node (status line refresh, time and inactivity counting).  For each place
it reports the CPU of all the door's threads over the window, as a
percentage of one core (goal: at most 0.05 %), then sends SIGTERM and
reports the time until the door has ended (goal: within 1 s).
Not part of the test suite.
"""
import argparse
import multiprocessing
import os
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "blackbox"))
from harness import Door  # noqa: E402
from waiting_places import Run, prepare  # noqa: E402

PLACES = ("main menu", "story chooser", "editor")


def cpu_ns(pid):
    """Time on a CPU so far, summed over the live threads."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:  # the thread ended meanwhile
            pass
    return total


def measure(binary, place, seconds):
    door = Door(binary, SOURCE)
    try:
        if not prepare(door) or not Run(door, place, 1).go():
            return "%-14s  could not reach the place" % place
        before = cpu_ns(door.pid)
        window_end = time.monotonic() + seconds
        while time.monotonic() < window_end:
            door.settle(min(1.0, window_end - time.monotonic()))  # keeps the terminal read
        used = (cpu_ns(door.pid) - before) / 1e9
        sent = time.monotonic()
        os.kill(door.pid, signal.SIGTERM)
        status = door.exit_status(5)
        ended = time.monotonic() - sent
        return ("%-14s  CPU %7.4f %% of one core (%.4f s in %.0f s)   SIGTERM to exit %4.0f ms"
                " (status %r)" % (place, 100 * used / seconds, used, seconds, ended * 1000, status))
    finally:
        door.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--seconds", type=float, default=60.0)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    with multiprocessing.Pool(len(PLACES)) as pool:
        lines = pool.starmap(measure, [(binary, place, args.seconds) for place in PLACES])
    for line in lines:
        print(line)


if __name__ == "__main__":
    main()
