#!/usr/bin/env python3
"""The man pages against the programs they describe.

Every page formats without a warning; quilmoot(6) names exactly the switches
that `quilmoot -?` lists (and, once the help lists exit statuses, the same
ones); the minimal door of jambkit(3) compiles against the kit's headers,
links with the kit and runs a headless session.
Run as: man_pages.py <build dir> <source dir> <C compiler>"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blackbox"))
from harness import Checks  # noqa: E402
from door_authors import headless_session  # noqa: E402

PAGES = ("quilmoot.6", "jambkit.3", "door.cfg.5", "jambkit-console.1")


def section(source, title):
    """The lines of a man page's section, from its .SH to the next."""
    lines, inside = [], False
    for line in source.splitlines():
        if line.startswith(".SH"):
            inside = line[3:].strip().strip('"') == title
        elif inside:
            lines.append(line)
    return lines


def tagged_items(lines):
    """The first word of each .TP item's tag line, without roff escapes."""
    items = []
    for before, tag in zip(lines, lines[1:]):
        if before.strip() == ".TP":
            word = re.sub(r"^\.B[IR]?\s+", "", tag).split()[0]
            items.append(word.replace("\\-", "-").strip('"'))
    return items


def help_switches(text):
    """-N:<node> is shown as -N: in the page, its argument set in italics."""
    return {re.sub(r"<.*>$", "", m) for m in re.findall(r"^  (-\S+)", text, re.M)}


def help_exit_statuses(text):
    """Numbers that begin the lines under a heading that speaks of exit
    statuses, up to the next line that is not indented."""
    statuses, inside = set(), False
    for line in text.splitlines():
        if re.search(r"exit (status|code)", line, re.I) and not line.startswith(" "):
            inside = True
        elif inside and line and not line.startswith(" "):
            inside = False
        elif inside:
            m = re.match(r"\s+(\d+)\b", line)
            if m:
                statuses.add(m.group(1))
    return statuses


def render(path):
    return subprocess.run(["man", "--warnings", "-l", path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, env=dict(os.environ, MANWIDTH="80"))


def example_door(page):
    """The C program of jambkit(3)'s EXAMPLES, with its roff escapes undone."""
    lines = section(page, "EXAMPLES")
    start = next(i for i, line in enumerate(lines) if line.startswith("#include"))
    end = next(i for i, line in enumerate(lines) if line == ".fi" and i > start)
    code = "\n".join(lines[start:end])
    return code.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "") + "\n"


def build_example(checks, man_dir, page, work, cc, source, build):
    """Compiles the C program of a page's EXAMPLES against the build tree's
    kit; the program's path, or None."""
    with open(os.path.join(man_dir, page)) as f:
        code = example_door(f.read())
    name = page.replace(".", "_")
    with open(os.path.join(work, name + ".c"), "w") as f:
        f.write(code)
    program = os.path.join(work, name)
    built = subprocess.run([cc, "-Wall", "-Werror", name + ".c", "-o", program,
                            "-I", os.path.join(os.path.abspath(source), "kit", "include"),
                            "-L", os.path.abspath(build),
                            "-ljambkit", "-Wl,-rpath," + os.path.abspath(build)],
                           cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if checks.check(built.returncode == 0, "%s's example compiles cleanly" % page):
        return program
    print(built.stdout[-2000:])
    return None


def main():
    build, source, cc = sys.argv[1:4]
    checks = Checks("man pages")
    man_dir = os.path.join(source, "man")
    family_pages = sorted(n for n in os.listdir(man_dir) if n.startswith("jambkit-") and n.endswith(".3"))
    for name in PAGES + tuple(family_pages):
        result = render(os.path.join(man_dir, name))
        checks.check(result.returncode == 0 and "NAME" in result.stdout and not result.stderr,
                     "%s formats without warnings (%s)" % (name, result.stderr.strip()))

    with open(os.path.join(man_dir, "quilmoot.6")) as f:
        quilmoot_page = f.read()
    shown = subprocess.run([os.path.join(build, "quilmoot"), "-?"], stdout=subprocess.PIPE,
                           text=True, stdin=subprocess.DEVNULL)
    checks.check(shown.returncode == 0, "quilmoot -? ends with exit status 0")
    in_help = help_switches(shown.stdout)
    in_page = set(tagged_items(section(quilmoot_page, "OPTIONS")))
    checks.check(in_help and in_help == in_page,
                 "quilmoot(6) and -? name the same switches (only in -?: %s; only in the page: %s)"
                 % (sorted(in_help - in_page), sorted(in_page - in_help)))
    page_statuses = set(tagged_items(section(quilmoot_page, "EXIT STATUS")))
    checks.check({"0", "1", "2", "3", "5", "10", "255"} <= page_statuses,
                 "quilmoot(6) gives every exit status (%s)" % sorted(page_statuses))
    help_statuses = help_exit_statuses(shown.stdout)
    if help_statuses:
        checks.check(help_statuses == page_statuses,
                     "-? and quilmoot(6) give the same exit statuses (%s, %s)"
                     % (sorted(help_statuses), sorted(page_statuses)))

    with tempfile.TemporaryDirectory(prefix="jambkit-test-examples-") as work:
        program = build_example(checks, man_dir, "jambkit.3", work, cc, source, build)
        if program:
            status = headless_session(program, dict(os.environ))
            checks.check(status == 1, "and runs a headless session that SIGTERM ends with the "
                         "carrier-lost level 1 (got %r)" % (status,))

        # jambkit-session(3)'s example shows its usage without a drop file.
        program = build_example(checks, man_dir, "jambkit-session.3", work, cc, source, build)
        if program:
            env = {k: v for k, v in os.environ.items() if k not in ("TASK", "RA", "QUICK", "PCB", "BBS")}
            ran = subprocess.run([program, work], cwd=work, stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, env=env, timeout=20)
            checks.check(ran.returncode == 2 and "usage: mydoor" in ran.stderr
                         and "Critical Error" not in ran.stdout + ran.stderr,
                         "without a drop file it shows its usage and ends with status 2 "
                         "(got %d: %r)" % (ran.returncode, (ran.stdout + ran.stderr)[-300:]))
    checks.finish()


if __name__ == "__main__":
    main()
