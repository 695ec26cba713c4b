#!/usr/bin/env python3
"""Every name the kit exports has a man page entry.

The exported names are the library's defined dynamic symbols that the
version script (kit/jambkit.map) makes global.  Each must be on the NAME
line of a section 3 page in man/ (the install makes `man 3 <name>` find
that page through it) and in that page's SYNOPSIS.  To show that the check
catches a gap, it is run once more on a copy of the pages from which one
name was taken out, and must then report exactly that name.
Run as: man_exports.py <library> <version script> <man dir>"""
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blackbox"))
from harness import Checks  # noqa: E402


def global_patterns(version_script):
    with open(version_script) as f:
        text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    inside = text.split("global:", 1)[1].split("local:", 1)[0]
    return [p.strip() for p in inside.split(";") if p.strip()]


def exported_names(library, patterns):
    out = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True,
                         text=True, check=True).stdout
    names = {line.split()[-1] for line in out.splitlines() if line.strip()}
    return {n for n in names if any(fnmatch.fnmatchcase(n, p) for p in patterns)}


def section(text, title):
    match = re.search(r"^\.SH \"?%s\"?\n(.*?)(?=^\.SH |\Z)" % title, text, re.M | re.S)
    return match.group(1) if match else ""


def undocumented(names, man_dir):
    """The names with no page naming them on its NAME line and in its SYNOPSIS."""
    documented = set()
    for page in os.listdir(man_dir):
        if not page.endswith(".3"):
            continue
        with open(os.path.join(man_dir, page)) as f:
            text = f.read()
        name_line = section(text, "NAME").split("\\-", 1)[0]
        listed = {n.strip() for n in name_line.split(",")}
        synopsis = set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", section(text, "SYNOPSIS")))
        documented |= listed & synopsis
    return sorted(set(names) - documented)


def main():
    library, version_script, man_dir = sys.argv[1:4]
    checks = Checks("a man page entry for every export")
    patterns = global_patterns(version_script)
    names = exported_names(library, patterns)
    explicit = [p for p in patterns if not any(c in p for c in "*?[")]
    checks.check(set(explicit) <= names, "every name the version script spells out is exported "
                 "(not: %r)" % sorted(set(explicit) - names))
    checks.check(len(names) > len(explicit), "the patterns match the kit's calls too")
    missing = undocumented(names, man_dir)
    checks.check(missing == [], "every exported name has a man page entry (none for: %r)" % missing)

    # The same check on pages that lack one name must name it.
    with tempfile.TemporaryDirectory(prefix="jambkit-test-man-") as copy:
        for page in os.listdir(man_dir):
            shutil.copy(os.path.join(man_dir, page), copy)
        taken = "wk_idle"
        page = os.path.join(copy, "jambkit-session.3")
        with open(page) as f:
            text = f.read()
        with open(page, "w") as f:
            f.write(text.replace(", " + taken, "").replace(taken, "wk_gone"))
        caught = undocumented(names, copy)
        checks.check(caught == [taken], "pages without %s are caught (reported: %r)"
                     % (taken, caught))
    checks.finish()


if __name__ == "__main__":
    main()
