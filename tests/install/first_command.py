#!/usr/bin/env python3
"""`cmake --install` after only the README's first command.

The first command (scripts/run-door.sh) builds only the targets it names.
A scratch build tree is configured as that script configures one, with a
query for CMake's file API: its reply lists every target, what it depends
on (so what building it builds too) and whether it is installed.  Every
installed target must be built by the first command's targets; otherwise
`cmake --install` fails on a file that was never built.  Then the suite's
own tree installs into a scratch prefix, each installed program runs, and
`man` finds a family's page by the name of any of its calls.
Run as: first_command.py <build dir> <source dir> <cmake>"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blackbox"))
from harness import Checks  # noqa: E402


def first_command_targets(source):
    """The targets of the build line of scripts/run-door.sh."""
    with open(os.path.join(source, "scripts", "run-door.sh")) as f:
        for line in f:
            if line.startswith("cmake --build"):
                return line.split("--target", 1)[1].split()
    return []


def file_api_targets(tree):
    """Target name -> (ids of the targets it depends on, installed?, id)."""
    reply = os.path.join(tree, ".cmake", "api", "v1", "reply")
    index = sorted(n for n in os.listdir(reply) if n.startswith("index-"))[-1]
    with open(os.path.join(reply, index)) as f:
        codemodel = [o for o in json.load(f)["objects"] if o["kind"] == "codemodel"][0]
    with open(os.path.join(reply, codemodel["jsonFile"])) as f:
        model = json.load(f)
    targets = {}
    for entry in model["configurations"][0]["targets"]:
        with open(os.path.join(reply, entry["jsonFile"])) as f:
            target = json.load(f)
        targets[target["name"]] = ([d["id"] for d in target.get("dependencies", [])],
                                   "install" in target, target["id"])
    return targets


def built_by(targets, names):
    """The names of every target that building `names` builds."""
    by_id = {t[2]: name for name, t in targets.items()}
    built, todo = set(), [n for n in names if n in targets]
    while todo:
        name = todo.pop()
        if name in built:
            continue
        built.add(name)
        todo.extend(by_id[i] for i in targets[name][0] if i in by_id)
    return built


def main():
    build, source, cmake = sys.argv[1:4]
    checks = Checks("installing after the README's first command")
    scratch = tempfile.mkdtemp(prefix="jambkit-test-first-")
    try:
        targets_named = first_command_targets(source)
        checks.check(targets_named != [], "scripts/run-door.sh names the targets it builds: %r"
                     % targets_named)
        tree = os.path.join(scratch, "build")
        query = os.path.join(tree, ".cmake", "api", "v1", "query")
        os.makedirs(query)
        open(os.path.join(query, "codemodel-v2"), "w").close()
        configured = subprocess.run([cmake, "-S", source, "-B", tree,
                                     "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                                    capture_output=True, text=True)
        if not checks.check(configured.returncode == 0, "a scratch tree configures"):
            print(configured.stdout[-2000:], configured.stderr[-2000:])
            checks.finish()
        targets = file_api_targets(tree)
        installed = sorted(name for name, t in targets.items() if t[1])
        checks.check("quilmoot" in installed and "jambkit" in installed,
                     "the door and the kit are installed targets: %r" % installed)
        built = built_by(targets, targets_named)
        missing = [name for name in installed if name not in built]
        checks.check(missing == [], "building %s builds every installed target (not built: %r)"
                     % (" ".join(targets_named), missing))

        prefix = os.path.join(scratch, "prefix")
        done = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                              capture_output=True, text=True)
        checks.check(done.returncode == 0, "cmake --install into a scratch prefix: %s"
                     % done.stderr[-500:])
        for program, option in (("quilmoot", "-V"), ("jambkit-console", "-h")):
            path = os.path.join(prefix, "bin", program)
            env = dict(os.environ)
            env.pop("LD_LIBRARY_PATH", None)
            ran = subprocess.run([path, option], capture_output=True, text=True, env=env) \
                if os.path.exists(path) else None
            checks.check(ran is not None and ran.returncode == 0,
                         "the installed %s %s runs" % (program, option))
        # Installed pages: a call's name leads to its family's page.
        for section, name, title in (("3", "wk_printf", "JAMBKIT-OUTPUT(3)"),
                                     ("3", "_NODE_NUMBER", "JAMBKIT-CONTROL(3)"),
                                     ("1", "jambkit-console", "JAMBKIT-CONSOLE(1)")):
            shown = subprocess.run(["man", "-M", os.path.join(prefix, "share", "man"), section, name],
                                   capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            checks.check(shown.stdout.startswith(title), "man %s %s shows %s" % (section, name, title))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


if __name__ == "__main__":
    main()
