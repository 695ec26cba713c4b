"""Headless Chromium driven over its DevTools protocol on a pipe (no
WebDriver, no extra packages): open pages, read their DOM, type keys.

Chromium reads commands from descriptor 3 and writes answers and events to
descriptor 4, one JSON message per NUL-terminated record."""
import json
import os
import shutil
import subprocess
import tempfile
import time


def find_chromium():
    """The browser named by CHROMIUM, else chromium on PATH; None without one."""
    named = os.environ.get("CHROMIUM")
    if named:
        return shutil.which(named)
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


class Browser:
    def __init__(self, program):
        self.profile = tempfile.mkdtemp(prefix="jk-web-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + self.profile,
                 "--remote-debugging-pipe", "--window-size=900,700"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to start as root without it

        def descriptors():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen([program] + flags + ["about:blank"], preexec_fn=descriptors,
                                     pass_fds=(3, 4), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._buffer = b""

    def _send(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        return self._next_id

    def call(self, method, params=None, session=None):
        """Sends one command and returns its result (events are passed over)."""
        wanted = self._send(method, params, session)
        while True:
            while b"\0" not in self._buffer:
                chunk = os.read(self._from_browser, 65536)
                if not chunk:
                    raise RuntimeError("Chromium closed its DevTools pipe")
                self._buffer += chunk
            record, self._buffer = self._buffer.split(b"\0", 1)
            message = json.loads(record)
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})

    def open_tab(self, url):
        target = self.call("Target.createTarget", {"url": url})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Tab(self, session)

    def close(self):
        try:
            self.call("Browser.close")
            self.proc.wait(timeout=5)
        except Exception:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)


class Tab:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def call(self, method, params=None):
        return self.browser.call(method, params, self.session)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=5.0):
        """Polls a JavaScript expression until it is true; its last value."""
        give_up = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value or time.monotonic() > give_up:
                return value
            time.sleep(0.02)

    def text(self, selector):
        return self.evaluate("(document.querySelector(%s) || {}).innerText || ''"
                             % json.dumps(selector))

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    # DevTools key names: windows virtual key code and DOM code of each.
    KEYS = {"F9": (120, "F9"), "F12": (123, "F12"), "Enter": (13, "Enter")}

    def key(self, key, alt=False):
        """One key pressed and released: a character, or a name in KEYS."""
        if key in self.KEYS:
            code, dom_code = self.KEYS[key]
            text = "\r" if key == "Enter" else ""
        else:
            code = ord(key.upper()) if key.isalpha() else ord(key)
            dom_code = ("Key" + key.upper()) if key.isalpha() else ("Space" if key == " " else "")
            text = "" if alt else key
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": dom_code,
                "windowsVirtualKeyCode": code, "modifiers": 1 if alt else 0}
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": dom_code,
                                             "windowsVirtualKeyCode": code,
                                             "modifiers": 1 if alt else 0})

    def screenshot(self, path):
        import base64
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
