"""Two game directories of one user, both on node 1, with one runtime
directory: each door plays, neither meets the other's sockets (each is
alone in its game), and jambkit-console lists both, each under its game
directory."""
import os
import subprocess
import tempfile
import time

from harness import Checks, Door, arguments, socket_group

CTRL_O = "\x0f"
NAMES = ("Ann Writer", "Bob Reader")


def to_main_menu(door, checks, name, runtime):
    door.start(["-local", "-N:1"], env={"XDG_RUNTIME_DIR": runtime, "JAMBKIT_CONSOLE": "on"})
    checks.see(door, "Your name? ")
    door.send(name + "\r")
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("join in on the fun", "y"), ("Welcome, %s!" % name, " "),
                      ("Multinode messaging is", " "), ("Important Warning!", "Q")):
        if checks.see(door, text, timeout=5, what="%s: %s" % (name, text)):
            door.send(key)
    return checks.see(door, "Main Menu", timeout=5, what="%s reaches the Main Menu" % name)


def console_listing(binary, runtime, wanted):
    program = os.path.join(os.path.dirname(os.path.abspath(binary)), "tools", "jambkit-console",
                           "jambkit-console")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    listing = ""
    for _ in range(50):
        listing = subprocess.run([program], env=env, capture_output=True, text=True,
                                 timeout=10).stdout
        if all(w in listing for w in wanted):
            break
        time.sleep(0.1)
    return listing


binary, source = arguments()
checks = Checks("two boards")
boards = [Door(binary, source), Door(binary, source)]
with tempfile.TemporaryDirectory(prefix="jambkit-two-boards-") as runtime:
    os.chmod(runtime, 0o700)
    try:
        for door, name in zip(boards, NAMES):
            to_main_menu(door, checks, name, runtime)
        for door, name in zip(boards, NAMES):
            door.send(CTRL_O)
            checks.see(door, "No one else is online!", timeout=3,
                       what="%s is alone on the board: the other board's node 1 is not met" % name)
            door.send(" ")
            checks.see(door, "Main Menu", timeout=3)
        groups = [socket_group(runtime, door.dir) for door in boards]
        checks.check(None not in groups and groups[0] != groups[1],
                     "each game directory has its own socket directory (%r)" % groups)
        dirs = [os.path.realpath(door.dir) for door in boards]
        listing = console_listing(binary, runtime, dirs + list(NAMES))
        for game_dir, name in zip(dirs, NAMES):
            part = listing.split(game_dir + "\n")[-1].split("\n\n")[0] if game_dir in listing else ""
            checks.check(name in part and "\n  1 " in "\n" + part,
                         "jambkit-console lists node 1 of %s with %s: %r" % (game_dir, name, listing))
        for door, name in zip(boards, NAMES):
            door.send("Q")
            checks.check(door.exit_status(5) == 10, "%s leaves with status 10" % name)
    finally:
        for door in boards:
            door.close()
checks.finish()
