#!/usr/bin/env python3
"""Every name the kit exports has a man page entry, in step with its header.

The exported names are the library's defined dynamic symbols that the
version script (kit/jambkit.map) makes global.  Each must be on the NAME
line of a section 3 page in man/ (the install makes `man 3 <name>` find
that page through it) and in that page's SYNOPSIS, declared there as the
public headers declare it (types, parameter names, spacing aside).  To show
that the check catches a gap, it is run once more on a copy of the pages
from which one name was taken out, and must then report exactly that name.
Run as: man_exports.py <library> <version script> <man dir> <include dir>"""
import fnmatch
import os
import re
import shlex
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


def normalised(declaration):
    """A C declaration without the export marker, attributes and layout."""
    text = re.sub(r"__attribute__\s*\(\((?:[^()]|\([^()]*\))*\)\)", "", declaration)
    text = re.sub(r"\bWK_API\b", "", text)
    text = re.sub(r"\s+", " ", text).strip()
    return re.sub(r"\s*([(),*;\[\]])\s*", r"\1", text)


def declared_name(declaration):
    return re.search(r"([A-Za-z_]\w*)\s*[(\[;]", declaration).group(1)


def header_declarations(include_dir):
    """Name -> declaration, for every WK_API name of the public headers."""
    found = {}
    for top, _, files in os.walk(include_dir):
        for name in files:
            if name.endswith(".h"):
                with open(os.path.join(top, name)) as f:
                    code = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
                for match in re.finditer(r"\bWK_API\b[^;{]*;", code):
                    declaration = normalised(match.group(0))
                    found[declared_name(declaration)] = declaration
    return found


def synopsis_declarations(text):
    """Name -> declaration, for the C declarations of a page's SYNOPSIS."""
    found, pending = {}, ""
    for line in section(text, "SYNOPSIS").splitlines():
        if line.startswith(".BI "):
            piece = "".join(shlex.split(line[4:].replace("\\", "\\\\")))
        elif line.startswith(".B "):
            piece = line[3:]
        else:
            continue
        piece = piece.replace("\\-", "-")
        if piece.startswith("#"):
            continue
        pending += " " + piece
        if pending.rstrip().endswith(";"):
            declaration = normalised(pending)
            found[declared_name(declaration)] = declaration
            pending = ""
    return found


def out_of_step(headers, man_dir):
    """The names whose SYNOPSIS declaration differs from the header's."""
    pages = {}
    for page in os.listdir(man_dir):
        if page.endswith(".3"):
            with open(os.path.join(man_dir, page)) as f:
                pages.update(synopsis_declarations(f.read()))
    return sorted("%s: header %r, page %r" % (n, d, pages.get(n))
                  for n, d in headers.items() if pages.get(n) != d)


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
    library, version_script, man_dir, include_dir = sys.argv[1:5]
    checks = Checks("a man page entry for every export")
    patterns = global_patterns(version_script)
    names = exported_names(library, patterns)
    explicit = [p for p in patterns if not any(c in p for c in "*?[")]
    checks.check(set(explicit) <= names, "every name the version script spells out is exported "
                 "(not: %r)" % sorted(set(explicit) - names))
    checks.check(len(names) > len(explicit), "the patterns match the kit's calls too")
    missing = undocumented(names, man_dir)
    checks.check(missing == [], "every exported name has a man page entry (none for: %r)" % missing)
    headers = header_declarations(include_dir)
    checks.check(names <= set(headers), "the public headers declare every export (not: %r)"
                 % sorted(names - set(headers)))
    differing = out_of_step(headers, man_dir)
    checks.check(differing == [], "every SYNOPSIS declares its calls as the headers do%s"
                 % "".join("\n  " + line for line in differing))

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
        # A parameter renamed in a header but not on its page.
        changed = dict(headers, wk_sleep=headers["wk_sleep"].replace("seconds", "ticks"))
        caught = [line.split(":")[0] for line in out_of_step(changed, man_dir)]
        checks.check(caught == ["wk_sleep"],
                     "a declaration that changed in a header is caught (reported: %r)" % caught)
    checks.finish()


if __name__ == "__main__":
    main()
