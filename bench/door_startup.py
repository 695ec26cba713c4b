#!/usr/bin/env python3
"""Start-up time, peak memory and idle CPU of a local session of the door.

    python3 bench/door_startup.py build/quilmoot [--idle-seconds 60]

Runs the real program in a pseudo-terminal on a scratch copy of demo/ (the
black-box harness does the terminal work) and reports:
  - the time from the process start to the name prompt, and from Enter to
    the title screen (goal: under 20 ms together; the door's own waits,
    such as its key prompts and the console's 100 ms refresh, are not part
    of it), with the CPU time the door spent up to the title screen;
  - the peak resident memory (VmHWM) while the door waits;
  - the CPU used while the door waits at its menu for the idle period
    (goal: under 0.05 % of one core).
Not part of the test suite.
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "blackbox"))
from harness import Door  # noqa: E402

TITLE_TEXT = "Many hands, one tale"           # QUILMOOT.ANS
WAITING_TEXTS = ("Main Menu", "Would you like to join in on the fun?")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def cpu_ms_all_threads(pid):
    """Time on a CPU so far, in ms, summed over the live threads (ns clock)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total / 1e6


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def timed_wait(door, texts, timeout=10.0):
    """Seconds until one of the texts shows, and which; (None, None) on time-out."""
    start = time.monotonic()
    while time.monotonic() - start < timeout:
        screen = door.screen_text()
        for text in texts:
            if text in screen:
                return time.monotonic() - start, text
        door._pump(0.001)
    return None, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--idle-seconds", type=float, default=60.0)
    args = parser.parse_args()

    door = Door(os.path.abspath(args.binary), SOURCE)
    try:
        door.start(["-local"])
        to_prompt, _ = timed_wait(door, ["Your name? "])
        if to_prompt is None:
            sys.exit("the name prompt never appeared")
        door.send("Bench Mark\r")
        to_title, seen = timed_wait(door, [TITLE_TEXT] + list(WAITING_TEXTS))
        print("start to name prompt:      %7.1f ms" % (to_prompt * 1000))
        if seen == TITLE_TEXT:
            # The console shows a change at once after a quiet spell and
            # later ones on its 100 ms refresh, so the wall time holds up to
            # 100 ms of that cadence; the CPU time is the door's own work.
            print("Enter to title screen:     %7.1f ms  (wall, with the console's 100 ms refresh)"
                  % (to_title * 1000))
            print("CPU from start to title:   %7.1f ms  (all threads)" % cpu_ms_all_threads(door.pid))
            door.send(" ")
        elif seen:
            print("Enter to first screen:     %7.1f ms  (no title screen sent; first text %r)"
                  % (to_title * 1000, seen))
        else:
            print("the title screen never appeared")

        # Walk a new player to the main menu (documentation, join, welcome,
        # multinode notice, rules), then measure the door idling there.
        for text, keys in (("QuilMoot Documentation", "Q"),
                           ("Would you like to join in on the fun?", "y"),
                           ("Welcome, Bench Mark!", " "),
                           ("Multinode messaging is", " "),
                           ("Important Warning!", "Q")):
            if timed_wait(door, [text], timeout=3.0)[1]:
                door.send(keys)
        _, waiting_at = timed_wait(door, WAITING_TEXTS)
        door.settle(0.5)
        before = cpu_seconds(door.pid)
        time.sleep(args.idle_seconds)
        used = cpu_seconds(door.pid) - before
        print("peak resident memory:      %7d KiB" % peak_kib(door.pid))
        print("CPU while waiting %4.0f s:  %7.3f %% of one core (%.3f s)  waiting at %r"
              % (args.idle_seconds, 100 * used / args.idle_seconds, used, waiting_at))
    finally:
        door.close()


if __name__ == "__main__":
    main()
