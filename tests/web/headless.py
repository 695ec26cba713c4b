"""Doors run headless from a drop file, as a BBS daemon runs them, and the
web console beside them: for the browser test, the benchmark and the
README's picture."""
import os
import re
import subprocess

from harness import Door

DORINFO = ("Test BBS\r\nSys\r\nOp\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\n%s\r\n%s\r\n"
           "Springfield\r\n1\r\n100\r\n%d\r\n")


def door_environment(runtime):
    """The environment of a door and console sharing one runtime directory."""
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("JAMBKIT_CONSOLE", None)
    return env


def start_headless_door(binary, source, node=1, caller=("ANN", "READER"), minutes=45,
                        runtime=None, config=""):
    """A game directory of its own with a drop file for `caller`, and the
    door started on `node` in it: the Door and its process.  The node's
    sockets go to `runtime`, else to the Door's own directory."""
    door = Door(binary, source)
    node_dir = door.path("node")
    os.mkdir(node_dir)
    with open(os.path.join(node_dir, "DORINFO1.DEF"), "w", newline="") as f:
        f.write(DORINFO % (caller[0], caller[1], minutes))
    if config:
        with open(door.path("QUILMOOT.CFG"), "a") as f:
            f.write("\n" + config + "\n")
    log = open(door.path("door-output.txt"), "wb")
    proc = subprocess.Popen([door.program, "-N:%d" % node, node_dir], cwd=door.dir,
                            env=door_environment(runtime or door.sockets),
                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    log.close()
    return door, proc


def stop_door(door, proc):
    if proc.poll() is None:
        proc.kill()
        proc.wait()
    door.close()


def console_program(quilmoot_binary):
    """jambkit-console in the build tree beside the quilmoot binary."""
    return os.path.join(os.path.dirname(os.path.abspath(quilmoot_binary)),
                        "tools", "jambkit-console", "jambkit-console")


def start_web_console(program, runtime, token_file=None):
    """The web console on a free port of 127.0.0.1: its process, base URL and
    the token it printed (None when it read one from token_file)."""
    extra = ["--token-file", token_file] if token_file else []
    proc = subprocess.Popen([program, "--web", "127.0.0.1:0"] + extra,
                            env=door_environment(runtime), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    proc.first_line = line
    found = re.search(r"(http://127\.0\.0\.1:\d+/)(\?token=([0-9a-f]+))?", line)
    if not found or (token_file is None) != bool(found.group(3)):
        proc.kill()
        raise RuntimeError("the web console did not say where it listens: %r" % line)
    return proc, found.group(1), found.group(3)
