#!/usr/bin/env python3
"""Draws the README's picture of the web console: a door run headless from a
drop file, taken to its Main Menu by keys typed in the web console's page
in headless Chromium, and the page's screenshot.

    python3 scripts/web-console-picture.py build [docs/pictures/web-console.png]
"""
import os
import re
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SOURCE, "tests", "blackbox"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
from harness import Door  # noqa: E402
from devtools import Browser, find_chromium  # noqa: E402

DORINFO = ("The Demo Board\r\nYour\r\nSysop\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nANN\r\nREADER\r\n"
           "Springfield\r\n1\r\n100\r\n45\r\n")
STEPS = (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
         ("Would you like to join", "y"), ("Welcome, Ann Reader!", " "),
         ("Multinode messaging is", " "), ("Important Warning!", "Q"))
SCREEN = "document.getElementById('screen').innerText.includes(%r)"


def main():
    build = os.path.abspath(sys.argv[1])
    picture = sys.argv[2] if len(sys.argv) > 2 else os.path.join(SOURCE, "docs", "pictures",
                                                                  "web-console.png")
    chromium = find_chromium()
    if not chromium:
        raise SystemExit("no Chromium: install Debian's chromium")
    door = Door(os.path.join(build, "quilmoot"), SOURCE)
    node_dir = door.path("node1")
    os.mkdir(node_dir)
    with open(os.path.join(node_dir, "DORINFO1.DEF"), "w", newline="") as f:
        f.write(DORINFO)
    env = dict(os.environ, XDG_RUNTIME_DIR=door.sockets)
    env.pop("JAMBKIT_CONSOLE", None)
    proc = subprocess.Popen([door.program, "-N:1", node_dir], cwd=door.dir, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    web = subprocess.Popen([os.path.join(build, "tools", "jambkit-console", "jambkit-console"),
                            "--web", "127.0.0.1:0"], env=env, stdout=subprocess.PIPE, text=True)
    browser = Browser(chromium)
    try:
        url, token = re.search(r"(http://\S+/)\?token=(\w+)", web.stdout.readline()).groups()
        time.sleep(1.5)  # the list finds the node
        tab = browser.open_tab("%snode/1?token=%s" % (url, token))
        for text, key in STEPS:
            if not tab.wait_for(SCREEN % text, 5):
                raise SystemExit("the page never showed %r" % text)
            tab.evaluate("document.getElementById('screen').focus()")
            tab.key(key)
        if not tab.wait_for(SCREEN % "Main Menu", 5):
            raise SystemExit("the page never showed the Main Menu")
        time.sleep(0.5)
        tab.screenshot(picture)
        print("wrote", picture)
    finally:
        browser.close()
        web.terminate()
        web.wait()
        proc.kill()
        proc.wait()
        door.close()


if __name__ == "__main__":
    main()
