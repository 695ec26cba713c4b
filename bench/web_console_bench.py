#!/usr/bin/env python3
"""The web console's cost to the doors, and how soon a change on a door's
screen shows in a browser.

    python3 bench/web_console_bench.py build [--nodes 64] [--viewers 4] [--seconds 20] [--keys 40]

Starts --nodes headless doors (QuilMoot from a drop file, idle at its title
screen) in one private runtime directory and sums the CPU of all their
threads over --seconds: first twice with nothing attached (how much idle
varies by itself), then with
`jambkit-console --web` following every node for its list and --viewers
headless Chromium pages showing nodes 1, 2, ... (goal: no measurable
difference).  Then, in the first page, starts a chat with Alt-C and types
--keys keys, each a word of its own: the time from the key's event in the
page to the page's screen showing its echo is the latency (goal: within
50 ms).  Needs Chromium.  Not part of the test suite.
"""
import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "blackbox"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
from devtools import Browser, find_chromium  # noqa: E402
from headless import start_headless_door, start_web_console, stop_door  # noqa: E402
from idle_places import cpu_ns  # noqa: E402

# In the page: time a key from its event to the screen showing `word`.
TIME_KEY = """new Promise((done) => {
  const screen = document.getElementById('screen');
  const start = performance.now();
  const observer = new MutationObserver(() => {
    if (screen.innerText.includes(%(word)s)) { observer.disconnect(); done(performance.now() - start); }
  });
  observer.observe(screen, {subtree: true, childList: true, characterData: true});
  screen.dispatchEvent(new KeyboardEvent('keydown', {key: %(key)s, bubbles: true}));
  setTimeout(() => { observer.disconnect(); done(-1); }, 2000);
})"""
TYPE_KEY = ("document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', "
            "{key: %s, altKey: %s, bubbles: true}))")


def start_doors(binary, count, runtime):
    """`count` doors on nodes 1 to count, their sockets side by side."""
    doors, procs = [], []
    for node in range(1, count + 1):
        door, proc = start_headless_door(binary, SOURCE, node, ("CALLER", "NUMBER%d" % node), 600,
                                         runtime, "MAXNODES %d" % count)
        doors.append(door)
        procs.append(proc)
    give_up = time.monotonic() + 30
    while time.monotonic() < give_up:
        if all(os.path.exists(os.path.join(runtime, "console.%d" % n))
               for n in range(1, count + 1)):
            break
        time.sleep(0.1)
    else:
        raise SystemExit("not every door served its console")
    return doors, procs


def doors_cpu(procs, seconds):
    before = [cpu_ns(p.pid) for p in procs]
    time.sleep(seconds)
    return sum(cpu_ns(p.pid) - b for p, b in zip(procs, before)) / 1e9


def latencies(tab, count):
    tab.evaluate(TYPE_KEY % ('"c"', "true"))  # Alt-C: a chat echoes what is typed
    time.sleep(1.0)
    found = []
    for n in range(count):
        word = "%03d" % n
        for key in word[:-1]:
            tab.evaluate(TYPE_KEY % ('"%s"' % key, "false"))
        time.sleep(0.2)
        took = tab.call("Runtime.evaluate", {
            "expression": TIME_KEY % {"word": '"%s"' % word, "key": '"%s"' % word[-1]},
            "awaitPromise": True, "returnByValue": True})["result"]["value"]
        if took >= 0:
            found.append(took)
        tab.evaluate(TYPE_KEY % ('" "', "false"))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--nodes", type=int, default=64)
    parser.add_argument("--viewers", type=int, default=4)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--keys", type=int, default=40)
    args = parser.parse_args()
    chromium = find_chromium()
    if not chromium:
        raise SystemExit("no Chromium: install Debian's chromium")
    build = os.path.abspath(args.build)
    console = os.path.join(build, "tools", "jambkit-console", "jambkit-console")
    with tempfile.TemporaryDirectory(prefix="web-bench-") as work:
        runtime = os.path.join(work, "run")
        os.mkdir(runtime, 0o700)
        doors, procs = start_doors(os.path.join(build, "quilmoot"), args.nodes, runtime)
        web = browser = None
        try:
            time.sleep(2)
            alone = doors_cpu(procs, args.seconds)
            alone_again = doors_cpu(procs, args.seconds)  # how much idle varies by itself
            web, url, token = start_web_console(console, runtime)
            browser = Browser(chromium)
            tabs = [browser.open_tab("%snode/%d?token=%s" % (url, n + 1, token))
                    for n in range(args.viewers)]
            for tab in tabs:
                if not tab.wait_for("document.getElementById('screen').innerText"
                                    ".includes('Press any key')", 10):
                    raise SystemExit("a page never showed its door's screen")
            time.sleep(2)
            web_before = cpu_ns(web.pid)
            watched = doors_cpu(procs, args.seconds)
            web_cpu = (cpu_ns(web.pid) - web_before) / 1e9
            found = latencies(tabs[0], args.keys)
            core = 100.0 / args.seconds
            print("%d idle doors, CPU of all their threads over %.0f s: %.4f %% and %.4f %% of one "
                  "core alone, %.4f %% with the web console and %d pages" %
                  (args.nodes, args.seconds, alone * core, alone_again * core, watched * core,
                   args.viewers))
            print("the web console itself meanwhile: %.4f %% of one core" % (web_cpu * core))
            if found:
                print("key to echo in the page: median %.1f ms, 90th %.1f ms, max %.1f ms (%d keys)"
                      % (statistics.median(found), statistics.quantiles(found, n=10, method="inclusive")[-1],
                         max(found), len(found)))
            else:
                print("no echo was seen in the page")
        finally:
            if browser:
                browser.close()
            if web:
                web.terminate()
                web.wait()
            for door, proc in zip(doors, procs):
                stop_door(door, proc)


if __name__ == "__main__":
    sys.exit(main())
