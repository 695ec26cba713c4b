#!/usr/bin/env python3
"""The sysop's console served by a headless door: how soon a change on the
door's screen reaches an attached console, and what an idle attached
console costs the door.

    python3 bench/console_bench.py build [--keys 40] [--seconds 60]

The example door runs without a terminal in a private runtime directory;
this script attaches to its console socket the way jambkit-console does,
starts a chat with Alt-C and types into it.  Each key typed is echoed on
the door's screen; the time from sending the key to receiving the row that
shows it is the latency (goal: median within 50 ms).  Keys are typed one
at a time after a quiet spell, then each at a random time within 100 ms of
the change before it (a door that keeps writing).  Before
that the console stays attached and idle at the door's prompt, and the CPU of all the door's threads
over the window is reported against the same door with no console attached
(goal: at most 0.05 % of one core more).
Not part of the test suite.
"""
import argparse
import os
import random
import select
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from idle_places import cpu_ns  # noqa: E402

HELLO, KEYS, ROWS = b"h", b"k", b"R"
ALT_C = 0x2E00


class Viewer:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buffer = b""
        self.rows = {}
        self.frame(HELLO, bytes([1, 5]) + b"bench")

    def frame(self, kind, payload=b""):
        self.sock.sendall(kind + struct.pack("<H", len(payload)) + payload)

    def key(self, code):
        self.frame(KEYS, struct.pack("<H", code))

    def pump(self, timeout):
        """Reads what comes within timeout; keeps the rows' characters."""
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return
        data = self.sock.recv(65536)
        if not data:
            raise RuntimeError("the door closed the console")
        self.buffer += data
        while len(self.buffer) >= 3:
            length = struct.unpack("<H", self.buffer[1:3])[0]
            if len(self.buffer) < 3 + length:
                break
            kind, payload = self.buffer[:1], self.buffer[3:3 + length]
            self.buffer = self.buffer[3 + length:]
            if kind == ROWS:
                for at in range(0, len(payload), 161):
                    self.rows[payload[at]] = payload[at + 1:at + 161:2]

    def shows(self, text):
        return any(text in row for row in self.rows.values())

    def wait_for(self, text, timeout=2.0):
        give_up = time.monotonic() + timeout
        while not self.shows(text) and time.monotonic() < give_up:
            self.pump(give_up - time.monotonic())
        return self.shows(text)


def type_and_time(viewer, first, count, pause):
    """Latencies in ms of `count` keys, each typed pause() seconds after the
    screen showed the one before.  Each key ends a word of its own (a
    number from `first` on, then "x"), so its echo is told apart from
    what is on the screen already."""
    latencies = []
    for n in range(first, first + count):
        word = b"%03dx" % n
        for byte in word[:-1]:
            viewer.key(byte)
        viewer.wait_for(word[:-1])
        time.sleep(pause())
        sent = time.monotonic()
        viewer.key(word[-1])
        if viewer.wait_for(word):
            latencies.append((time.monotonic() - sent) * 1000)
        viewer.key(ord(" "))
    return latencies


def idle_cpu(pid, seconds):
    before = cpu_ns(pid)
    time.sleep(seconds)
    return (cpu_ns(pid) - before) / 1e9


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--keys", type=int, default=40)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    door = os.path.join(os.path.abspath(args.build), "hello-door")
    with tempfile.TemporaryDirectory(prefix="console-bench-") as work:
        runtime = os.path.join(work, "run")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        env.pop("JAMBKIT_CONSOLE", None)
        proc = subprocess.Popen([door, "-local"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            path = os.path.join(runtime, "console.1")
            for _ in range(100):
                if os.path.exists(path):
                    break
                time.sleep(0.05)
            time.sleep(0.5)
            alone = idle_cpu(proc.pid, args.seconds)
            viewer = Viewer(path)
            if not viewer.wait_for(b"Press any key"):
                raise SystemExit("the door's screen never came")
            time.sleep(0.5)
            attached = idle_cpu(proc.pid, args.seconds)
            viewer.key(ALT_C)
            time.sleep(0.5)
            quiet = type_and_time(viewer, 0, args.keys, lambda: 0.2)
            stream = type_and_time(viewer, args.keys, args.keys,
                                   lambda: random.uniform(0, 0.1))
            for name, values in (("after a quiet spell", quiet), ("within 100 ms", stream)):
                print("latency %-20s median %5.1f ms  90th %5.1f ms  max %5.1f ms  (%d keys)" %
                      (name, statistics.median(values), statistics.quantiles(values, n=10)[-1],
                       max(values), len(values)))
            print("idle CPU without a console %.4f %% of one core, with one attached %.4f %% "
                  "(%.0f s each)" % (100 * alone / args.seconds, 100 * attached / args.seconds,
                                     args.seconds))
        finally:
            proc.kill()
            proc.wait()


if __name__ == "__main__":
    sys.exit(main())
