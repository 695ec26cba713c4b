"""The demo game directory holds every file the door reads, under the names
it asks for, and each text fits the window or screen it is shown in (a line
that reaches column 80 wraps and breaks the window's layout)."""
import os
import re

from harness import Checks, arguments

HELP_FILES = ("NOHELP.HLP", "EDITHELP.HLP", "READER.HLP", "MAINMENU.HLP",
              "CHOOSER.HLP", "SYSOP.HLP", "CHOOSEPW.HLP", "GUESSPW.HLP",
              "STORYNAM.HLP", "ANONYMUS.HLP")
# Widest line of each text: the window's text starts at column 10 for the
# rules and help (column 5, indent 5) and at column 4 for the guide.
WINDOW_TEXTS = dict([(name, 70) for name in HELP_FILES + ("BBSRULE.TXT",)],
                    **{"QUILMOOT.DOC": 76})
DISPLAY_FILES = ("QUILMOOT.ANS", "QUILMOOT.ASC", "QUILMENU.ANS", "QUILMENU.ASC")
KEYWORDS = ("TIMEOUT", "SYSOPNAME", "BBSNAME", "IDLEHOURS", "NOLOG", "ANONALLOWED",
            "PIPENAME", "MAXNODES", "STARTSTORIES")


def lines_of(path):
    with open(path, "rb") as f:
        data = f.read().split(b"\x1a")[0]
    return data.replace(b"\r\n", b"\n").split(b"\n")


binary, source = arguments()
demo = os.path.join(source, "demo")
checks = Checks("demo files")
present = set(os.listdir(demo))
for name in HELP_FILES + DISPLAY_FILES + ("QUILMOOT.CFG", "SAMPLE.CFG", "BBSRULE.TXT",
                                          "QUILMOOT.DOC"):
    checks.check(name in present, "demo/%s is there" % name)

for name, widest in sorted(WINDOW_TEXTS.items()):
    if name in present:
        width = max(len(line) for line in lines_of(os.path.join(demo, name)))
        checks.check(width <= widest, "%s fits its window (%d <= %d)" % (name, width, widest))

for name in DISPLAY_FILES:
    if name not in present:
        continue
    lines = lines_of(os.path.join(demo, name))
    visible = [re.sub(rb"\x1b\[[0-9;]*[A-Za-z]", b"", line) for line in lines]
    width = max(len(line) for line in visible)
    checks.check(width <= 79, "%s is at most 79 columns wide (%d)" % (name, width))
    data = b"".join(lines)
    checks.check(re.search(rb"[\xb0-\xdf]", data) is not None and b"\xe2\x94" not in data
                 and b"\xe2\x95" not in data, "%s draws with code page 437, not UTF-8" % name)
    if name.startswith("QUILMENU"):
        text = b"".join(visible)
        missing = [key for key in "RANVQ" if ("[%s]" % key).encode() not in text]
        checks.check(missing == [], "%s shows the menu keys R A N V Q (missing %r)" % (name, missing))
        # Every caller sees this screen; the sysop's item is in the popup
        # menu of a -EDIT session only.
        checks.check(b"[S]" not in text, "%s offers no sysop key to every caller" % name)

# Every keyword is explained in a remark of both configuration files.
for name in ("QUILMOOT.CFG", "SAMPLE.CFG"):
    if name in present:
        remarks = b"\n".join(l for l in lines_of(os.path.join(demo, name)) if l.startswith(b";"))
        missing = [k for k in KEYWORDS if not re.search(rb"^; *" + k.encode() + rb"\b", remarks, re.M)]
        checks.check(missing == [], "%s explains every keyword (missing %r)" % (name, missing))
checks.finish()
