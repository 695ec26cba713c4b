"""A door that cannot start says why: no drop file, a node above MAXNODES
and a line handle that cannot be the caller's line each reach the caller
(when there is a line) as one plain line within a second, go into the
node's log (with where the drop file was looked for), and end the door
with exit code 255, whatever the console is (here /dev/null, as under a
BBS daemon)."""
import os
import select
import socket
import subprocess
import tempfile
import time

from harness import Checks, Door, arguments

SAID_WITHIN = 1.0
START_FAILED = 255


def door32(handle, node):
    return "\n".join(["2", str(handle), "38400", "Test BBS 1.0", "1", "Ann Writer", "Ann", "20",
                      "30", "1", str(node)]) + "\n"


def run(door, args, pass_fds=(), stdout=subprocess.DEVNULL):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
           "HOME": door.dir, "XDG_RUNTIME_DIR": door.sockets}
    env.update((k, v) for k, v in os.environ.items() if k.endswith("SAN_OPTIONS"))
    return subprocess.Popen([door.program] + args, cwd=door.dir, env=env, pass_fds=pass_fds,
                            stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.DEVNULL)


def read_until(fd, text, seconds):
    """What fd gave until text came or seconds passed; and how long it took."""
    started = time.monotonic()
    got = b""
    while text not in got and time.monotonic() - started < seconds:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            data = os.read(fd, 4096)
            if not data:
                break
            got += data
    return got, time.monotonic() - started


def log_text(door, node):
    try:
        with open(door.path("STRY%d.LOG" % node), "rb") as f:
            return f.read().decode("cp437")
    except OSError:
        return ""


def failure(checks, door, proc, node, reason):
    status = proc.wait(timeout=10)
    checks.check(status == START_FAILED, "%s: exit code %d (%s)" % (reason, START_FAILED, status))
    logged = log_text(door, node)
    checks.check(reason in logged and "[Wicket]" not in logged,
                 "%s: the log says so, naming the door (%r)" % (reason, logged[-300:]))
    return logged


def no_drop_file(binary, source, checks):
    door = Door(binary, source)
    empty = tempfile.mkdtemp(prefix="quilmoot-no-drop-")
    try:
        screen_read, screen_write = os.pipe()
        proc = run(door, ["-STDIO", empty], stdout=screen_write)
        os.close(screen_write)
        reason = "Critical Error [Quilmoot]: Unable to read door information (drop) file."
        got, took = read_until(screen_read, reason.encode(), 3)
        checks.check(reason.encode() in got and took <= SAID_WITHIN,
                     "no drop file: the caller is told within a second (%.2f s, %r)" % (took, got))
        logged = failure(checks, door, proc, 1, reason)
        checks.check("Looked in: %s" % empty in logged,
                     "the log says where the drop file was looked for (%r)" % logged[-300:])
        os.close(screen_read)
    finally:
        os.rmdir(empty)
        door.close()


def node_above_maxnodes(binary, source, checks):
    door = Door(binary, source)
    with open(door.path("QUILMOOT.CFG"), "ab") as f:
        f.write(b"\r\nMAXNODES 4\r\n")
    near, far = socket.socketpair()
    node_dir = tempfile.mkdtemp(prefix="quilmoot-node-")
    try:
        with open(os.path.join(node_dir, "DOOR32.SYS"), "w") as f:
            f.write(door32(far.fileno(), 9))
        proc = run(door, ["-N:9", node_dir], pass_fds=[far.fileno()])
        far.close()
        reason = "Configuration Error:  Node (9) is greater than specified max node!"
        got, took = read_until(near.fileno(), reason.encode(), 3)
        checks.check(reason.encode() in got and took <= SAID_WITHIN,
                     "node 9 of 4: the caller is told within a second (%.2f s, %r)"
                     % (took, got[-200:]))
        failure(checks, door, proc, 9, reason)
    finally:
        near.close()
        for name in os.listdir(node_dir):
            os.remove(os.path.join(node_dir, name))
        os.rmdir(node_dir)
        door.close()


def handle_out_of_range(binary, source, checks):
    door = Door(binary, source)
    node_dir = tempfile.mkdtemp(prefix="quilmoot-node-")
    try:
        with open(os.path.join(node_dir, "DOOR32.SYS"), "w") as f:
            f.write(door32(4294967305, 1))  # 2^32 + 9: no descriptor, and not 9
        proc = run(door, [node_dir])
        failure(checks, door, proc, 1,
                "Critical Error [Quilmoot]: The line handle 4294967305 cannot be the caller's line")
    finally:
        for name in os.listdir(node_dir):
            os.remove(os.path.join(node_dir, name))
        os.rmdir(node_dir)
        door.close()


binary, source = arguments()
checks = Checks("start-up failures")
no_drop_file(binary, source, checks)
node_above_maxnodes(binary, source, checks)
handle_out_of_range(binary, source, checks)
checks.finish()
