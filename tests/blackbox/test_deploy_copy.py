"""The README's deployment words, followed literally: its copy commands are
run from a clone's top (the build tree and demo/ as they are) into an empty
game directory, and the door copied there starts, with the kit copied
beside it, not the build tree's, loaded."""
import os
import re
import shutil
import subprocess
import tempfile

from harness import Checks, Door, arguments


def readme_copy_commands(source):
    """The indented block of the README that copies libjambkit, without a
    line that sets `game` (the test chooses the game directory)."""
    with open(os.path.join(source, "README.md")) as f:
        text = f.read()
    for block in re.findall(r"(?:^    \S.*\n)+", text, re.M):
        if "libjambkit.so" in block and "cp " in block:
            lines = [line[4:] for line in block.splitlines()]
            return "\n".join(line for line in lines if not line.startswith("game="))
    return None


binary, source = arguments()
checks = Checks("deployment by copying")
door = Door(binary, source)
top = tempfile.mkdtemp(prefix="quilmoot-clone-")
try:
    commands = readme_copy_commands(source)
    if checks.check(commands is not None, "the README has the commands that copy the door"):
        for name in os.listdir(door.dir):
            os.remove(door.path(name))
        # A clone's top as the README means it: build/ and demo/ side by side.
        os.symlink(os.path.dirname(os.path.abspath(binary)), os.path.join(top, "build"))
        os.symlink(os.path.join(os.path.abspath(source), "demo"), os.path.join(top, "demo"))
        result = subprocess.run(["sh", "-euc", commands], cwd=top, env=dict(os.environ, game=door.dir),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        checks.check(result.returncode == 0, "the commands run (%s)" % result.stdout.strip())
        door.start(["-local"])
        checks.see(door, "Your name? ", what="the copied door starts in its game directory")
        with open("/proc/%d/maps" % door.pid) as f:
            kits = {line.split()[-1] for line in f if "libjambkit" in line}
        sonames = [n for n in os.listdir(os.path.dirname(os.path.abspath(binary)))
                   if re.fullmatch(r"libjambkit\.so\.\d+", n)]
        checks.check(len(sonames) == 1 and kits == {door.path(sonames[0])},
                     "it runs on the kit copied beside it (loaded: %s)" % sorted(kits))
        door.send("\r")
        checks.check(door.exit_status(3) == 5, "no name ends it with exit status 5")
finally:
    door.close()
    shutil.rmtree(top, ignore_errors=True)
checks.finish()
