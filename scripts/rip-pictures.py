#!/usr/bin/env python3
"""Draws the door's screens as a RIP caller's terminal shows them.

The RIP test program plays a caller through a whole visit (main menu,
chooser, reader, the anonymity question, the editor, the guide and help)
and, with RIP_SCREENS_OUT set, keeps what the caller was sent and where the
door waited for each key.  Each screen is the stream up to such a wait.
This script draws every screen with RIPtermJS, a RIPscrip renderer in
JavaScript kept beside the project in ../shared/tools/riptermjs (loaded
from there, never copied; RIPTERMJS_DIR names another place), in headless Chromium, and saves the canvases as
PNGs in build/rip-pictures/.  With --readme it also puts the main menu and
the editor into docs/pictures/ for the README.

    cmake --build build && python3 scripts/rip-pictures.py [--readme]

It needs Debian's chromium (apt-get install chromium).  Known gaps of the
renderer: no RIP_WRITE_ICON, so areas saved as icons come back empty, and
its text window does not interpret ANSI.  For the last gap, and because
it reads a "!" after a carriage return that follows a line end as text
(a terminal starts a command line there), the streams are handed to it
with ANSI sequences dropped and such a second carriage return left out."""
import http.server
import json
import os
import re
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(TOP, "build")


def find_renderer():
    """RIPTERMJS_DIR, or shared/tools/riptermjs beside the checkout (or
    beside a folder above it, for a worktree)."""
    if os.environ.get("RIPTERMJS_DIR"):
        return os.path.abspath(os.environ["RIPTERMJS_DIR"])
    folder = os.path.dirname(TOP)
    while True:
        candidate = os.path.join(folder, "shared", "tools", "riptermjs")
        if os.path.isdir(candidate) or os.path.dirname(folder) == folder:
            return candidate
        folder = os.path.dirname(folder)


RENDERER = find_renderer()
OUT = os.path.join(BUILD, "rip-pictures")
README_PICTURES = {"main-menu": "rip-main-menu.png", "editor-typed": "rip-editor.png"}
NEW_SCREEN_BYTES = 200  # less than this since the last wait is a key echoed

# Screens by the first text the door draws on them.
LANDMARKS = [("QuilMoot Documentation", "guide"), ("Quilmoot Help System", "help"),
             ("QuilMoot", "main-menu"), ("Choose Story", "chooser"), ("Entry by", "reader"),
             ("Anonymously", "anonymous"), ("Enter Up to 50 Lines", "editor")]

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>body { margin: 0; background: #000 }</style></head>
<body><canvas id="screen" width="640" height="350"></canvas>
<script src="/renderer/src/BGI.js"></script>
<script src="/renderer/src/BGIpotrace.js"></script>
<script src="/renderer/src/BGIsvg.js"></script>
<script src="/renderer/src/ripterm.js"></script>
<script src="/renderer/src/ansiterm.js"></script>
<script>
(async () => {
  const screens = await (await fetch('/screens.json')).json();
  for (const name of screens) {
    const term = new RIPterm({canvasId: 'screen', timeInterval: 0, refreshInterval: 10,
                              fontsPath: '/renderer/fonts', iconsPath: '/icons', logQuiet: true});
    await term.initFonts();
    term.initAnsiTerm(new ANSIterm({bgi: term.bgi, log: term.log}));
    await term.openURL('/screens/' + name + '.rip');
    await term.play();
    term.refreshCanvas();
    const png = document.getElementById('screen').toDataURL('image/png');
    await fetch('/drawn/' + name, {method: 'POST', body: png});
  }
  await fetch('/finished', {method: 'POST', body: ''});
})();
</script></body></html>
"""


def capture_visit(work):
    """Runs the RIP test program's visit and returns its stream and waits."""
    program = os.path.join(BUILD, "tests", "test_rip")
    if not os.path.exists(program):
        sys.exit("build/tests/test_rip is missing: build the project first")
    env = dict(os.environ, RIP_SCREENS_OUT=work, JAMBKIT_CONSOLE="off")
    subprocess.run([program, "--gtest_filter=DoorOverRip.EveryScreenClosesItsSceneBeforeWaiting"],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    with open(os.path.join(work, "visit.rip"), "rb") as f:
        stream = f.read()
    with open(os.path.join(work, "waits.txt")) as f:
        waits = [int(line) for line in f if line.strip()]
    return stream, waits


ANSI_SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]")


def for_renderer(stream):
    """The stream as the renderer can draw it (see the gaps above)."""
    return ANSI_SEQUENCE.sub(b"", stream).replace(b"\n\r!", b"\n!")


def landmark(chunk):
    for text, name in LANDMARKS:
        if text.encode() in chunk:
            return name
    return None


def choose_screens(stream, waits):
    """Each new screen once, and the last state of a screen being typed on."""
    screens = {}
    previous, current = 0, None
    for i, at in enumerate(waits):
        chunk = stream[previous:at]
        if len(chunk) >= NEW_SCREEN_BYTES:
            current = landmark(chunk)
            if current and current not in screens:
                screens[current] = at
            else:
                current = None
        elif current and chunk:
            screens[current + "-typed"] = at
        previous = at
    return screens


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(work, names, drawn, finished):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def send_bytes(self, body, kind):
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = self.path.split("?")[0]
            if path == "/":
                return self.send_bytes(PAGE.encode(), "text/html")
            if path == "/screens.json":
                return self.send_bytes(json.dumps(names).encode(), "application/json")
            if path.startswith("/renderer/"):
                file = os.path.normpath(os.path.join(RENDERER, path[len("/renderer/"):]))
            elif path.startswith("/screens/"):
                file = os.path.normpath(os.path.join(work, os.path.basename(path)))
            else:
                file = None
            if not file or not os.path.isfile(file) or not (
                    file.startswith(RENDERER + os.sep) or file.startswith(work + os.sep)):
                self.send_error(404)
                return
            with open(file, "rb") as f:
                kind = "text/javascript" if file.endswith(".js") else "application/octet-stream"
                self.send_bytes(f.read(), kind)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if self.path.startswith("/drawn/"):
                drawn[os.path.basename(self.path)] = body
            elif self.path == "/finished":
                finished.set()
            self.send_bytes(b"", "text/plain")

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def chromium_command(url, profile):
    command = [shutil.which("chromium") or "chromium", "--headless", "--disable-gpu",
               "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
               "--window-size=640,350"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    return command + [url]


def draw(work, names):
    import base64
    drawn, finished = {}, threading.Event()
    server = serve(work, names, drawn, finished)
    profile = tempfile.mkdtemp(prefix="rip-pictures-profile-")
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    browser = subprocess.Popen(chromium_command(url, profile), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        if not finished.wait(120):
            sys.exit("the renderer drew %d of %d screens in 120 s" % (len(drawn), len(names)))
    finally:
        browser.terminate()
        browser.wait(10)
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    pictures = {}
    for name, body in drawn.items():
        prefix = b"data:image/png;base64,"
        if body.startswith(prefix):
            pictures[name] = base64.b64decode(body[len(prefix):])
    return pictures


def main():
    if not shutil.which("chromium"):
        sys.exit("chromium is missing: apt-get install chromium")
    if not os.path.isdir(RENDERER):
        sys.exit("the renderer is missing: %s" % RENDERER)
    work = tempfile.mkdtemp(prefix="rip-pictures-")
    try:
        stream, waits = capture_visit(work)
        screens = choose_screens(stream, waits)
        for name, at in screens.items():
            with open(os.path.join(work, name + ".rip"), "wb") as f:
                f.write(for_renderer(stream[:at]))
        pictures = draw(work, sorted(screens))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    os.makedirs(OUT, exist_ok=True)
    for name, png in sorted(pictures.items()):
        path = os.path.join(OUT, name + ".png")
        with open(path, "wb") as f:
            f.write(png)
        print(path)
    if "--readme" in sys.argv[1:]:
        for name, picture in README_PICTURES.items():
            shutil.copyfile(os.path.join(OUT, name + ".png"),
                            os.path.join(TOP, "docs", "pictures", picture))
            print("docs/pictures/" + picture)


if __name__ == "__main__":
    main()
