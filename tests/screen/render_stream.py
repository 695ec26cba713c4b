#!/usr/bin/env python3
"""Renders a captured caller stream on an 80 x 25 terminal emulator (pyte)
and prints the screen as 25 lines of 80 cells, each cell four hex digits:
the code-page-437 character and its PC attribute."""
import sys

import pyte

# ANSI colour number to PC colour number.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]


def colour(name, default):
    """PC colour number of a pyte colour name, and whether it is bright."""
    bright = name.startswith("bright")
    base = name[len("bright"):] if bright else name
    if base == "yellow":
        base = "brown"
    if base in NAMES:
        return ANSI_TO_PC[NAMES.index(base)], bright
    return default, False


def attribute(cell):
    fg, fg_bright = colour(cell.fg, 7)
    bg, _ = colour(cell.bg, 0)
    if cell.reverse:
        fg, bg = bg, fg
    value = fg | (bg << 4)
    if cell.bold or fg_bright:
        value |= 0x08
    if getattr(cell, "blink", False):
        value |= 0x80
    return value


def main():
    data = open(sys.argv[1], "rb").read()
    screen = pyte.Screen(80, 25)
    pyte.Stream(screen).feed(data.decode("cp437"))
    for y in range(25):
        row = screen.buffer[y]
        cells = []
        for x in range(80):
            cell = row[x]
            ch = cell.data.encode("cp437", errors="replace")[:1] or b" "
            cells.append("%02x%02x" % (ch[0], attribute(cell)))
        print("".join(cells))


if __name__ == "__main__":
    main()
