#!/usr/bin/env python3
"""jambkit-console --web in a real browser: a headless door on node 1, the
web console beside it, and headless Chromium reading the pages.

The node list at / names the node's caller; /node/1 shows the door's
screen as text and follows it live; keys typed in the page (a character,
F9, Alt-H) reach the door as the sysop's; a second page is told who holds
the keyboard and takes it with F12; every request without the token, or
with a wrong one, gets 403 and an empty body.  A node played by the test
pages the sysop (a banner on the list and on its page) and then sends bytes
that are no console frames.
Skipped (exit status 77) where no Chromium is installed.
Run as: test_web_console.py <quilmoot binary> <source dir>."""
import http.client
import os
import re
import socket
import struct
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blackbox"))
from harness import Checks, arguments  # noqa: E402
from devtools import Browser, find_chromium  # noqa: E402
from headless import console_program, start_headless_door, start_web_console, stop_door  # noqa: E402,E501
SCREEN = "document.getElementById('screen').innerText"
KEYBOARD = "document.getElementById('keyboard').innerText"


def text(value):
    data = value.encode()
    return bytes([len(data)]) + data


def frame(kind, payload=b""):
    return kind + struct.pack("<H", len(payload)) + payload


def cells(line, attribute=0x1E):
    """A row of 80 cells: each character followed by its attribute."""
    return bytes(byte for char in line.ljust(80).encode() for byte in (char, attribute))


class FakeNode:
    """A node's console socket served by the test: its details and screen,
    then a page, then (to its viewers) bytes that are no console frames."""

    def __init__(self, runtime, node):
        self.node = node
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(os.path.join(runtime, "console.%d" % node))
        self.server.listen(8)
        self.watchers, self.viewers = [], []
        self.lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        info = frame(b"I", struct.pack("<Hh", self.node, 30) + text("Fake Door") +
                     text("Bea Fake") + text("Pretending"))
        screen = b"".join(bytes([row]) + cells("fake row %d" % row) for row in range(25))
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            hello = connection.recv(256)
            mode = hello[3] if len(hello) > 3 else 0
            connection.sendall(info)
            with self.lock:
                if mode == 1:
                    connection.sendall(frame(b"R", screen) + frame(b"C", bytes([0, 0, 1])) +
                                       frame(b"K", bytes([0]) + text("")))
                    self.viewers.append(connection)
                else:
                    self.watchers.append(connection)

    def _send_all(self, connections, data):
        for connection in list(connections):
            try:
                connection.sendall(data)
            except OSError:  # a console that has gone
                connections.remove(connection)

    def page(self, caller, reason):
        with self.lock:
            self._send_all(self.watchers, frame(b"P", text(caller) + text(reason)))
            self._send_all(self.viewers, frame(b"P", text(caller) + text(reason)))

    def garble_viewers(self):
        with self.lock:
            self._send_all(self.viewers, b"not a console frame at all")

    def close(self):
        self.server.close()


def check_fake_node(browser, base, token, fake, checks):
    """Pages ring on the list and the node's page; a node that breaks the
    protocol ends only its own page."""
    listing = browser.open_tab(base + "?token=" + token)
    checks.check(listing.wait_for("document.querySelector('#nodes tbody').innerText"
                                  ".includes('Bea Fake')", 5),
                 "the list shows the fake node's caller")
    screen = browser.open_tab(base + "node/%d?token=%s" % (fake.node, token))
    checks.check(screen.wait_for(SCREEN + ".includes('fake row 24')", 5),
                 "the fake node's page shows its screen")
    fake.page("Bea Fake", "a question")
    banner = "document.getElementById('page-banner').hidden ? '' : " \
             "document.getElementById('page-banner').innerText"
    shown = listing.wait_for(banner, 5)
    checks.check(shown == "Node %d: PAGE from Bea Fake: a question" % fake.node,
                 "a page shows as a banner on the list: %r" % shown)
    shown = screen.wait_for(banner, 5)
    checks.check(shown == "PAGE from Bea Fake: a question",
                 "and on the node's page: %r" % shown)
    fake.garble_viewers()
    checks.check(screen.wait_for(KEYBOARD + ".includes('sent something that is not its console')", 5),
                 "a node that sends what is no console frame ends its page: %r"
                 % screen.text("#keyboard"))
    status, _, _ = request(base, "/?token=" + token)
    checks.check(status == 200, "the web console serves on after it")


def request(base, target, headers=None):
    """One GET: status, content type and body."""
    host = base.split("//")[1].rstrip("/")
    connection = http.client.HTTPConnection(host, timeout=5)
    connection.request("GET", target, headers=headers or {})
    response = connection.getresponse()
    body = response.read()
    connection.close()
    return response.status, response.getheader("Content-Type", ""), body


def check_token(base, token, checks):
    wrong = token[:-1] + ("0" if token[-1] != "0" else "1")
    upgrade = {"Upgrade": "websocket", "Connection": "Upgrade", "Sec-WebSocket-Version": "13",
               "Sec-WebSocket-Key": "dGhlIHNhbXBsZSBub25jZQ=="}
    for target, headers, what in (
            ("/", None, "the list without a token"),
            ("/?token=" + wrong, None, "the list with a wrong token"),
            ("/?token=" + token[:8], None, "the list with the token's start"),
            ("/node/1", {"Cookie": "jk_token=" + wrong}, "a node with a wrong cookie"),
            ("/console.js", None, "the page's script without a token"),
            ("/live/node/1", upgrade, "a node's live socket without a token")):
        status, _, body = request(base, target, headers)
        checks.check(status == 403 and body == b"", "%s gets 403 and nothing else (got %d, %r)"
                     % (what, status, body[:40]))
    status, kind, body = request(base, "/?token=" + token)
    checks.check(status == 200 and kind.startswith("text/html") and b"<html" in body,
                 "with the token / is text/html (got %d, %r)" % (status, kind))


def check_token_file(program, runtime, checks):
    """A token from a file of mode 0600 lets in and is never printed; a file
    others may read is refused and the console does not start."""
    secret = "file-token-0123456789abcdef"
    path = os.path.join(runtime, "web-token")
    with open(path, "w") as f:
        f.write(secret + "\n")
    os.chmod(path, 0o644)
    refused = subprocess.run([program, "--web", "127.0.0.1:0",
                              "--token-file", path], capture_output=True, text=True, timeout=10)
    checks.check(refused.returncode != 0 and "0600" in refused.stderr and
                 secret not in refused.stdout + refused.stderr,
                 "a token file others may read is refused: %r" % refused.stderr.strip())
    os.chmod(path, 0o600)
    web, base, _ = start_web_console(program, runtime, path)
    try:
        status, _, _ = request(base, "/?token=" + secret)
        wrong, _, _ = request(base, "/?token=" + secret[:-1] + "X")
        checks.check(status == 200 and wrong == 403,
                     "the token from the file lets in (%d), another does not (%d)" % (status, wrong))
    finally:
        web.terminate()
        output = web.communicate(timeout=5)[0]
    output = web.first_line + output
    checks.check(secret not in output, "the file's token is never printed: %r" % output)


def check_pages(browser, base, token, door, checks):
    listing = browser.open_tab(base + "?token=" + token)
    rows = listing.wait_for("document.querySelector('#nodes tbody').innerText.includes('Ann Reader')"
                            " && document.querySelector('#nodes tbody').innerText", 8)
    checks.check(rows and "Quilmoot" in rows and "45" in rows,
                 "the node list shows node 1, its program, caller and time left: %r" % rows)

    # The node's page by its link (the cookie set by the list carries the token).
    listing.evaluate("document.querySelector('#nodes a').click()")
    screen = listing
    checks.check(screen.wait_for(SCREEN + ".includes('Press any key to continue')", 5),
                 "the node's page shows the door's title screen as text")
    checks.check(screen.wait_for(SCREEN + ".includes('[Node: 1]')", 2),
                 "and its status line: %r" % (screen.evaluate(SCREEN) or "")[-170:])
    screen.evaluate("document.getElementById('screen').focus()")
    screen.key(" ")
    checks.check(screen.wait_for(SCREEN + ".includes('QuilMoot Documentation')", 5),
                 "a key typed in the page reaches the door, and its next screen shows")
    screen.key("Q")
    checks.check(screen.wait_for(SCREEN + ".includes('Would you like to join')", 5),
                 "the page shows the door's join question")
    checks.check("You hold the keyboard" in screen.text("#keyboard"),
                 "the typing page holds the keyboard: %r" % screen.text("#keyboard"))

    other = browser.open_tab(base + "node/1?token=" + token)
    checks.check(other.wait_for(KEYBOARD + ".includes('types (F12 takes over)')", 5),
                 "a second page is told another viewer types: %r" % other.text("#keyboard"))
    checks.check(other.wait_for(SCREEN + ".includes('Would you like to join')", 3),
                 "and shows the same screen")
    other.evaluate("document.getElementById('screen').focus()")
    other.key("F12")
    checks.check(other.wait_for(KEYBOARD + ".includes('You hold the keyboard')", 3) and
                 screen.wait_for(KEYBOARD + ".includes('types (F12 takes over)')", 3),
                 "F12 in the second page takes the keyboard, and the first is told")
    other.key("F9")
    checks.check(screen.wait_for(SCREEN + ".includes('Alt: [C]hat [H]angup')", 5),
                 "F9 typed in a page changes the door's status line, on every page")
    other.key("h", alt=True)
    status = None
    try:
        status = door.wait(timeout=10)
    except subprocess.TimeoutExpired:
        pass
    checks.check(status == 2, "Alt-H typed in a page hangs up: the door ends with status 2 "
                 "(got %r)" % status)
    checks.check(screen.wait_for(KEYBOARD + ".includes('The session has ended')", 5),
                 "the page says the session ended: %r" % screen.text("#keyboard"))
    missing = browser.open_tab(base + "node/42?token=" + token)
    checks.check(missing.wait_for(KEYBOARD + ".includes('No session serves node 42')", 5),
                 "the page of a node that is not running says so: %r" % missing.text("#keyboard"))
    listing.navigate(base)
    checks.check(listing.wait_for("document.querySelector('#nodes tbody').innerText"
                                  ".includes('Bea Fake') && !document.querySelector('#nodes tbody')"
                                  ".innerText.includes('Ann Reader')", 5),
                 "the list no longer shows the node that ended")


def main():
    binary, source = arguments()
    checks = Checks("web console")
    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no Chromium found (install Debian's chromium with scripts/setup.sh, "
              "or name one in CHROMIUM)")
        sys.exit(77)
    door_dir, door = start_headless_door(binary, source)
    web = browser = None
    fake = FakeNode(door_dir.sockets, 7)
    try:
        web, base, token = start_web_console(console_program(binary), door_dir.sockets)
        check_token(base, token, checks)
        check_token_file(console_program(binary), door_dir.sockets, checks)
        browser = Browser(chromium)
        check_fake_node(browser, base, token, fake, checks)
        check_pages(browser, base, token, door, checks)
    finally:
        fake.close()
        if browser:
            browser.close()
        if web:
            web.terminate()
            web.wait(timeout=5)
        stop_door(door_dir, door)
    checks.finish()


main()
