#!/usr/bin/env python3
"""Checks that no source file includes from a layer above its own.

The kit is built in layers, lowest first:

    platform -> core -> dropfiles -> comm -> screen
             -> sysop / multinode / editor -> door -> tools

A file may include its own layer and any layer below it; the public
headers in kit/include are below everything and include only each other.
A lower layer that needs a higher one offers a hook the higher one
registers, so an include that runs upward is a fault this script reports.

Usage: check-layers.py [ROOT]   (ROOT defaults to the project's top folder)
Exit status 0 when every include keeps to the order, 1 otherwise.
"""
import os
import re
import sys

# Folder prefix -> rank.  Folders of one rank may include each other.
LAYERS = [
    ("kit/include/", 0),
    ("kit/platform/", 1),
    ("kit/core/", 2),
    ("kit/dropfiles/", 3),
    ("kit/comm/", 4),
    ("kit/screen/", 5),
    ("kit/sysop/", 6),
    ("kit/multinode/", 6),
    ("kit/editor/", 6),
    ("door/", 7),
    ("tools/", 8),
]

# Folders an include is looked up in after the including file's own,
# in the order the build's include paths give them.
SEARCH = ["kit", "kit/include", "door", ""]

# Known upward includes, each with a comment giving the reason it is still
# there: "including file -> included file".
ALLOWED = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".c", ".cpp", ".h", ".hpp")


def layer_of(path):
    for prefix, rank in LAYERS:
        if path.startswith(prefix):
            return rank, prefix
    return None, None


def resolve(root, including, name):
    """The included file's path relative to ROOT, or None when not ours."""
    candidates = [os.path.join(os.path.dirname(including), name)]
    candidates += [os.path.join(folder, name) for folder in SEARCH]
    for candidate in candidates:
        relative = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, relative)):
            return relative.replace(os.sep, "/")
    return None


def source_files(root):
    for top in ("kit", "door", "tools"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def upward_includes(root):
    """Yields (file, line number, included file) for every upward include."""
    for path in source_files(root):
        rank, _ = layer_of(path)
        if rank is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8",
                  errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path, match.group(1))
                if target is None:
                    continue
                target_rank, _ = layer_of(target)
                if target_rank is None or target_rank <= rank:
                    continue
                if f"{path} -> {target}" in ALLOWED:
                    continue
                yield path, number, target


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(here)
    faults = list(upward_includes(root))
    for path, number, target in faults:
        print(f"{path}:{number}: includes {target} from a higher layer")
    if faults:
        return 1
    print("layers ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
