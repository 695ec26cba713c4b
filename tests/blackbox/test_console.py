#!/usr/bin/env python3
"""The sysop's console of a door run without a terminal: jambkit-console
lists the node, attaches in tmux and shows the door's screen cell for cell
as the door's own local screen has it, sends F9, Alt-C (chat both ways) and
Alt-H as local keys, and detaches leaving the door running.

Part 1 runs the door on a terminal of its own (the harness's) with the
console served as well, so the two screens can be compared cell for cell
and both sides of a chat typed: the door's terminal is the local key seam
the caller's keys take until the caller's line exists.  Part 2 runs the
door headless from a drop file, as a BBS daemon runs it.
Run as: test_console.py <quilmoot binary> <source dir>."""
import os
import subprocess
import tempfile
import time

from console_view import ConsoleView, cell_differences, console_program, have_tmux
from harness import Checks, Door, arguments, socket_group

F9 = "\x1b[20~"

DORINFO = ("Test BBS\r\nSys\r\nOp\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nANN\r\nREADER\r\n"
           "Springfield\r\n1\r\n100\r\n45\r\n")


def to_main_menu_by_door(door, checks):
    """A new local player at the door's own terminal, up to the Main Menu."""
    checks.see(door, "Your name? ")
    door.send("Ann Reader\r")
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("Would you like to join", "y"), ("Welcome, Ann Reader!", " "),
                      ("Multinode messaging is", " "), ("Important Warning!", "Q")):
        if checks.see(door, text, timeout=4):
            door.send(key)
    return checks.see(door, "Main Menu", timeout=4)


def to_main_menu_by_console(view, checks):
    """The caller of a drop file, from the title screen to the Main Menu,
    typed on the console; F9 at the question whether to join."""
    steps = (("Many hands, one tale", ["Space"]), ("QuilMoot Documentation", ["Q"]),
             ("Would you like to join", []), ("Welcome, Ann Reader!", ["Space"]),
             ("Multinode messaging is", ["Space"]), ("Important Warning!", ["Q"]))
    for text, keys in steps:
        if not checks.check(view.wait_for(text, 5), "the console shows %r" % text):
            print(view.text())
            return False
        if keys:
            view.keys(*keys)
            continue
        view.keys("F9")
        checks.check(view.wait_for("  Alt: [C]hat [H]angup", 3),
                     "F9 from the console changes the status line: %r" % view.row(24))
        view.keys("F1", "y")
    return checks.check(view.wait_for("Main Menu", 5), "the console shows the Main Menu")


def screens_match(door, view, timeout=3.0):
    """Waits until the console shows the door's screen cell for cell."""
    give_up = time.monotonic() + timeout
    while True:
        door.settle(0.2)
        differences = cell_differences(door.screen, view.screen())
        if not differences or time.monotonic() > give_up:
            return differences


def part_with_terminal(binary, source, runtime, checks):
    door = Door(binary, source)
    view = ConsoleView(console_program(binary), runtime, "terminal")
    try:
        door.start(["-local"], env={"XDG_RUNTIME_DIR": runtime, "JAMBKIT_CONSOLE": "on"})
        if not to_main_menu_by_door(door, checks):
            return
        view.start(["0", door.dir])  # a local session of the door is node 0
        checks.check(view.wait_for("Main Menu"), "the console attached shows the Main Menu")
        differences = screens_match(door, view)
        checks.check(not differences,
                     "the console shows the door's 25 rows cell for cell (characters and "
                     "colours), status line included; first differences: %r" % differences[:3])

        view.keys("M-c")
        view.type("said by the sysop")
        checks.check(door.wait_for("said by the sysop"),
                     "Alt-C on the console starts a chat and its text reaches the door")
        door.send("said at the door")
        checks.check(view.wait_for("said at the door"),
                     "text typed at the door appears on the console")
        view.keys("M-c")
        door.settle(0.5)
        checks.check(door.exit_status(0.2) is None, "ending the chat leaves the door running")
    finally:
        view.close()
        door.close()


def part_headless(binary, source, runtime, checks):
    door = Door(binary, source)
    node_dir = door.path("node1")
    os.mkdir(node_dir)
    with open(os.path.join(node_dir, "DORINFO1.DEF"), "w", newline="") as f:
        f.write(DORINFO)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("JAMBKIT_CONSOLE", None)
    program = console_program(binary)
    log = open(door.path("door-output.txt"), "wb")
    proc = subprocess.Popen([door.program, "-N:1", node_dir], cwd=door.dir, env=env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    views = []
    try:
        listing = ""
        for _ in range(50):
            listing = subprocess.run([program], env=env, capture_output=True, text=True).stdout
            if "Ann Reader" in listing and os.path.realpath(door.dir) in listing:
                break
            time.sleep(0.1)
        # Other boards of this user may run too: the door's own group.
        group = listing.split(os.path.realpath(door.dir) + "\n")[-1].split("\n\n")[0]
        lines = [l.split() for l in group.splitlines() if l.strip()[:1].isdigit()]
        checks.check(lines and lines[0][0] == "1" and "Quilmoot" in listing and
                     lines[0][-1] == "45" and os.path.realpath(door.dir) in listing,
                     "jambkit-console lists node 1 under its game directory, the program, "
                     "the caller and the time left: %r" % listing)

        view = ConsoleView(program, runtime, "first")
        views.append(view)
        view.start(["1", door.dir])
        if not to_main_menu_by_console(view, checks):
            return
        checks.check(view.row(24).startswith("Ann Reader of Springfield") and
                     view.row(24)[69:78] == "[Node: 1]" and view.row(25).startswith("Security: 100"),
                     "the console shows the status line: %r / %r" % (view.row(24), view.row(25)))
        listing = subprocess.run([program], env=env, capture_output=True, text=True).stdout
        checks.check("At the Main Menu" in listing,
                     "the list says what the caller is doing: %r" % listing)
        view.keys("M-c")
        view.type("hello caller")
        checks.check(view.wait_for("hello caller", 3), "Alt-C starts a chat the sysop types in")
        view.keys("M-c")

        view.keys("C-]")
        checks.check(view.wait_for("Detached from node 1; the session runs on."),
                     "Ctrl-] detaches")
        time.sleep(0.5)
        checks.check(proc.poll() is None, "the door runs on after the console detached")

        again = ConsoleView(program, runtime, "again")
        views.append(again)
        again.start(["1", door.dir])
        if not checks.check(again.wait_for("[Node: 1]"), "a console attaches again"):
            print(again.text())
        again.keys("M-h")
        try:
            status = proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status = None
        checks.check(status == 2, "Alt-H from the console ends the session with status 2 "
                     "(got %r)" % status)
        checks.check(again.wait_for("The session on node 1 has ended."),
                     "the console says the session ended")
        checks.check(not os.path.exists(os.path.join(socket_group(runtime, door.dir) or runtime,
                                                     "console.1")),
                     "the node's console socket is gone with the session")
    finally:
        for view in views:
            view.close()
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
        door.close()


binary, source = arguments()
checks = Checks("sysop console")
if not checks.check(have_tmux(), "tmux is installed (scripts/setup.sh installs it)"):
    checks.finish()
with tempfile.TemporaryDirectory(prefix="jambkit-console-run-") as runtime:
    os.chmod(runtime, 0o700)
    part_with_terminal(binary, source, runtime, checks)
    checks.unblock()
    part_headless(binary, source, runtime, checks)
checks.finish()
