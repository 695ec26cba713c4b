#!/usr/bin/env python3
"""The door author's path and the sysop's installed door, from a scratch prefix.

Installs the build tree with `cmake --install --prefix`, then, outside the
source tree, builds examples/hello-door.c twice: once with the pkg-config
line of its own comment (nothing but `pkg-config --cflags --libs jambkit`;
the door then starts without LD_LIBRARY_PATH), once with a small CMakeLists.txt that uses find_package(Jambkit).  The
comment's other line, for a clone's build tree, is run from a clone's top.
Each door runs a local session headless and ends with its exit status.
Last, a game directory made from the installed demo with a link to the
installed door starts and asks for a name.
Run as: door_authors.py <build dir> <source dir> <cmake> <C compiler>"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blackbox"))
from harness import Checks, Door  # noqa: E402

FIND_PACKAGE_PROJECT = """\
cmake_minimum_required(VERSION 3.20)
project(hello-door C)
find_package(Jambkit 5 REQUIRED)
add_executable(hello-door hello-door.c)
target_link_libraries(hello-door PRIVATE Jambkit::jambkit)
"""


def build_lines(source):
    """The shell lines in hello-door.c's comment that build it."""
    with open(os.path.join(source, "examples", "hello-door.c")) as f:
        return [line[len(" *   "):].strip() for line in f if line.startswith(" *   cc ")]


def run(checks, what, command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, **kwargs)
    if not checks.check(result.returncode == 0, what):
        print(result.stdout[-3000:])
    return result


def headless_session(program, env):
    """Starts `program -local` without a terminal, ends it as a BBS would
    (SIGTERM) and gives the exit status, or a text saying what went wrong."""
    with tempfile.TemporaryDirectory(prefix="door-authors-run-") as work:
        proc = subprocess.Popen([program, "-local"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        time.sleep(1.5)
        if proc.poll() is not None:
            return "ended by itself with %d: %r" % (proc.returncode, proc.stdout.read()[-500:])
        proc.send_signal(signal.SIGTERM)
        try:
            proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            return "SIGTERM did not end it"
        return proc.returncode


def installed_door_starts(checks, installed_door, demo, source):
    """The sysop's way: a game directory made from the installed demo files,
    with a link to the installed door in it.  The door takes the directory
    the link is in as its game directory and reads the QUILMOOT.CFG there."""
    door = Door(installed_door, source)
    try:
        for name in os.listdir(demo):
            shutil.copy(os.path.join(demo, name), door.dir)
        os.remove(door.program)
        os.symlink(installed_door, door.program)
        with open(door.path("QUILMOOT.CFG"), "a") as f:
            f.write("BBSNAME The Linked Board\r\n")
        door.start(["-local"])
        checks.see(door, "BBS Name:  The Linked Board", what="the installed door %s, linked into "
                   "a game directory, reads the QUILMOOT.CFG there" % installed_door)
        checks.see(door, "Your name? ", timeout=2)
        door.send("\r")
        checks.check(door.exit_status(3) == 5, "no name ends it with exit status 5")
    finally:
        door.close()


def main():
    build, source, cmake, cc = sys.argv[1:5]
    checks = Checks("door authors' path")
    scratch = tempfile.mkdtemp(prefix="door-authors-")
    try:
        prefix = os.path.join(scratch, "prefix")
        run(checks, "cmake --install into a scratch prefix",
            [cmake, "--install", build, "--prefix", prefix])
        libdirs = [d for d in ("lib", "lib64") if os.path.isdir(os.path.join(prefix, d))]
        libdir = os.path.join(prefix, libdirs[0] if libdirs else "lib")
        for d in os.listdir(libdir):  # lib/<multiarch> under a /usr-like prefix
            if os.path.isdir(os.path.join(libdir, d, "pkgconfig")):
                libdir = os.path.join(libdir, d)
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(libdir, "pkgconfig"))
        env.pop("LD_LIBRARY_PATH", None)

        version = run(checks, "pkg-config knows jambkit",
                      ["pkg-config", "--modversion", "jambkit"], env=env).stdout.strip()
        installed_door = os.path.join(prefix, "bin", "quilmoot")
        shown = run(checks, "the installed quilmoot -V runs (its RUNPATH finds the kit)",
                    [installed_door, "-V"], env=env).stdout.strip()
        checks.check(shown == "QuilMoot %s (Jambkit %s)" % (version, version),
                     "one version in jambkit.pc and quilmoot -V (%r, %r)" % (version, shown))

        # Out of tree: a directory holding only the example's source.
        author = os.path.join(scratch, "author")
        os.mkdir(author)
        shutil.copy(os.path.join(source, "examples", "hello-door.c"), author)
        lines = build_lines(source)
        installed_line = [line for line in lines if "pkg-config" in line]
        clone_line = [line for line in lines if "pkg-config" not in line]
        checks.check(len(installed_line) == 1 and len(clone_line) == 1,
                     "hello-door.c's comment gives a build line for each place: %r" % lines)
        run(checks, "the comment's pkg-config line builds hello-door.c out of tree",
            ["sh", "-euc", installed_line[0]], cwd=author, env=env)
        with_pc = os.path.join(author, "hello-door")

        # The clone's line, from a clone's top: build/ beside the sources.
        clone = os.path.join(scratch, "clone")
        os.mkdir(clone)
        for name in ("kit", "examples"):
            os.symlink(os.path.join(os.path.abspath(source), name), os.path.join(clone, name))
        os.symlink(os.path.abspath(build), os.path.join(clone, "build"))
        run(checks, "the comment's line for a clone's build tree builds hello-door.c",
            ["sh", "-euc", clone_line[0] if clone_line else "false"], cwd=clone, env=env)
        in_clone = os.path.join(clone, "hello-door")

        with open(os.path.join(author, "CMakeLists.txt"), "w") as f:
            f.write(FIND_PACKAGE_PROJECT)
        cm_build = os.path.join(author, "build")
        run(checks, "a project with find_package(Jambkit) configures",
            [cmake, "-S", author, "-B", cm_build, "-DCMAKE_PREFIX_PATH=" + prefix,
             "-DCMAKE_C_COMPILER=" + cc], env=env)
        run(checks, "and builds hello-door", [cmake, "--build", cm_build], env=env)

        # Each build finds the kit in the scratch prefix by itself: jambkit.pc
        # gives a run path outside the system's directories, and CMake
        # records one for the imported target.
        for what, program, run_env in (("pkg-config", with_pc, env),
                                       ("find_package", os.path.join(cm_build, "hello-door"), env),
                                       ("clone", in_clone, env)):
            if not os.path.exists(program):
                checks.check(False, "the %s build of hello-door exists" % what)
                continue
            status = headless_session(program, run_env)
            checks.check(status == 1, "the %s build runs a headless session, SIGTERM ends it "
                         "with the carrier-lost level 1 (got %r)" % (what, status))

        installed_door_starts(checks, installed_door, os.path.join(prefix, "share", "quilmoot", "demo"),
                              source)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


if __name__ == "__main__":
    main()
