#!/usr/bin/env python3
"""Draws the README's picture of the web console: a door run headless from a
drop file, taken to its Main Menu by keys typed in the web console's page
in headless Chromium, and the page's screenshot.

    python3 scripts/web-console-picture.py build [docs/pictures/web-console.png]
"""
import os
import sys
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SOURCE, "tests", "blackbox"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
from devtools import Browser, find_chromium  # noqa: E402
from headless import start_headless_door, start_web_console, stop_door  # noqa: E402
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
    door, proc = start_headless_door(os.path.join(build, "quilmoot"), SOURCE)
    web, url, token = start_web_console(
        os.path.join(build, "tools", "jambkit-console", "jambkit-console"), door.sockets)
    browser = Browser(chromium)
    try:
        time.sleep(1.5)  # the list finds the node
        tab = browser.open_tab("%snode/1?token=%s" % (url, token))
        for text, key in STEPS:
            if not tab.wait_for(SCREEN % text, 5):
                raise SystemExit("the page never showed %r" % text)
            tab.evaluate("document.getElementById('screen').focus()")
            tab.key(key)
        if not tab.wait_for(SCREEN % "Main Menu", 5):
            raise SystemExit("the page never showed the Main Menu")
        tab.call("Emulation.setDeviceMetricsOverride",
                 {"width": 830, "height": 680, "deviceScaleFactor": 1, "mobile": False})
        time.sleep(0.5)
        tab.screenshot(picture)
        print("wrote", picture)
    finally:
        browser.close()
        web.terminate()
        web.wait()
        stop_door(door, proc)


if __name__ == "__main__":
    main()
