"""A node whose private socket directory is refused (a symbolic link, or a
directory other users may enter), or whose own message socket cannot be
made (a plain file stands at its path), still plays: the caller reaches
the Main Menu without the multinode notice, Ctrl-O lists nobody because it
is an ordinary key, the door ends normally, and the log says why there
were no messages."""
import os
import tempfile

from harness import Checks, Door, answer_until_main_menu, arguments

CTRL_O = "\x0f"


def play(door, checks, env, case):
    door.start(["-local", "-N:1"], env=env)
    checks.see(door, "Your name? ", what="%s: the door starts" % case)
    door.send("Ann Writer\r")
    answered = answer_until_main_menu(door) or []
    checks.see(door, "Main Menu", timeout=1, what="%s: the caller reaches the Main Menu" % case)
    checks.check("Multinode messaging is" not in answered, "%s: no multinode notice" % case)
    door.send(CTRL_O)
    door.settle(0.5)
    checks.check("No one else is online!" not in door.screen_text(),
                 "%s: Ctrl-O opens no node list" % case)
    door.send("Q")
    checks.check(door.exit_status(5) == 10, "%s: the door ends normally" % case)
    with open(door.path("STRY1.LOG"), "rb") as f:
        log = f.read().decode("latin-1")
    checks.check("Node messages are off for this session: " in log,
                 "%s: the log says why there are no messages" % case)
    return log


binary, source = arguments()
checks = Checks("refused sockets")
door = Door(binary, source)
scratch = tempfile.mkdtemp(prefix="quilmoot-refused-")
try:
    link = os.path.join(scratch, "link")
    os.symlink(door.sockets, link)
    log = play(door, checks, {"XDG_RUNTIME_DIR": link, "JAMBKIT_CONSOLE": "on"},
               "a symlinked directory")
    checks.check("not a directory" in log and "console is off" in log,
                 "the log names the refused directory for messages and console")
    os.remove(door.path("STRY1.LOG"))

    open_dir = os.path.join(scratch, "open")
    os.mkdir(open_dir, 0o755)
    os.chmod(open_dir, 0o755)
    play(door, checks, {"XDG_RUNTIME_DIR": open_dir}, "a directory open to others")
    os.remove(door.path("STRY1.LOG"))

    with open(os.path.join(door.sockets, "MSGPIPE.1"), "w") as f:
        f.write("not a socket")
    log = play(door, checks, {}, "a file at the socket's path")
    checks.check("MSGPIPE.1: File exists" in log, "the log names the socket that was refused")
finally:
    door.close()
checks.finish()
