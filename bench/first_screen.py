#!/usr/bin/env python3
"""Time to the first screen for a telnet caller over a socket.

    python3 bench/first_screen.py build/quilmoot [--runs 5]

Starts the real door on a scratch copy of demo/ with a telnet caller on a
loopback socket (DOOR32.SYS), and measures from the process start to the
caller's first screen:
  - an answering terminal (ANSI, answers the cursor-position query at
    once): until the title screen shows (goal: within 300 ms);
  - a dumb terminal (answers nothing): until the door's own question about
    ANSI shows, after its one wait for the answers (goal: about 1.3 s).
Reports the median and the slowest of the runs.  Not part of the test suite.
"""
import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "blackbox"))
from harness import Door  # noqa: E402
from telnet_terminal import TelnetTerminal  # noqa: E402

KINDS = (
    # name, answers, DOOR32.SYS emulation, what the first screen shows, goal
    ("answering terminal", True, 1, "Many hands, one tale", 0.3),
    ("dumb terminal", False, 0, "Does your terminal program support ANSI?", 1.3),
)


def one_run(binary, answers, emulation, text):
    door = Door(binary, SOURCE)
    terminal = TelnetTerminal(door, "XTERM" if answers else None, answers=answers)
    try:
        with open(door.path("DOOR32.SYS"), "wb") as f:
            f.write(terminal.drop_file(emulation=emulation))
        terminal.start([door.dir + "/"])
        started = door.started
        if not terminal.wait_for(text, timeout=10):
            return None
        return time.monotonic() - started
    finally:
        terminal.close()
        door.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    for name, answers, emulation, text, goal in KINDS:
        times = [one_run(binary, answers, emulation, text) for _ in range(args.runs)]
        if None in times:
            print("%-20s  the first screen never came" % name)
            continue
        print("%-20s  median %6.0f ms  slowest %6.0f ms  (goal %4.0f ms)"
              % (name, statistics.median(times) * 1000, max(times) * 1000, goal * 1000))


main()
