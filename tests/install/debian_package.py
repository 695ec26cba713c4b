#!/usr/bin/env python3
"""The Debian packages, made with `cpack -G DEB` from the build tree.

First the packages themselves: their names, versions and dependencies, every
file under /usr, and no run path into the build tree.  Then, as root, they
are installed for real with apt-get: the man pages and pkg-config answer, a
door built with nothing but pkg-config runs, the installed quilmoot starts
from a game directory made the README's way; and `apt-get remove` takes
away every file and directory they brought, and dpkg forgets them.
Without root the install half is skipped (exit status 77).
Run as: debian_package.py <build dir> <source dir> <cmake> <C compiler>"""
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blackbox"))
from harness import Checks  # noqa: E402
from door_authors import build_lines, headless_session, installed_door_starts  # noqa: E402

SKIPPED = 77
PACKAGES = ("libjambkit5", "libjambkit-dev", "quilmoot")
# Several checkouts on one machine may run this test at once: one at a time
# installs the packages.
LOCK = "/tmp/quilmoot-debian-package-test.lock"


def output(command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            **kwargs)
    return result.returncode, result.stdout


def field(deb, name):
    return output(["dpkg-deb", "-f", deb, name])[1].strip()


def contents(deb):
    """The paths a package installs, directories ending in '/'."""
    listing = output(["dpkg-deb", "-c", deb])[1]
    return [re.sub(r" -> .*$", "", line.split(None, 5)[5])[1:] for line in listing.splitlines()]


def is_known_to_dpkg(package):
    return subprocess.run(["dpkg-query", "-W", package], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def check_packages(checks, debs, version, scratch):
    for package in PACKAGES:
        checks.check(package in debs, "cpack made the %s package" % package)
    if not all(package in debs for package in PACKAGES):
        return False
    for package, deb in debs.items():
        checks.check(field(deb, "Version") == version, "%s has version %s" % (package, version))
        outside = [p for p in contents(deb) if p not in ("./", "/") and not p.startswith("/usr/")]
        checks.check(not outside, "%s installs only under /usr (%s)" % (package, outside[:3]))
    for package in ("libjambkit-dev", "quilmoot"):
        depends = field(debs[package], "Depends")
        checks.check("libjambkit5 (= %s)" % version in depends,
                     "%s depends on this very libjambkit5 (%s)" % (package, depends))
    depends = field(debs["libjambkit5"], "Depends")
    checks.check("libc6" in depends and "libstdc++6" in depends,
                 "libjambkit5's dependencies come from its library (%s)" % depends)

    tree = os.path.join(scratch, "tree")
    for deb in debs.values():
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
    dynamic = output(["readelf", "-d", os.path.join(tree, "usr", "bin", "quilmoot")])[1]
    runpath = re.findall(r"R(?:UN)?PATH.*\[(.*)\]", dynamic)
    checks.check(not runpath, "the packaged quilmoot needs no run path to find the kit in "
                 "/usr (%s)" % runpath)
    soname = output(["readelf", "-d", os.path.join(tree, "usr", "lib", "libjambkit.so.5")])[1]
    checks.check("[libjambkit.so.5]" in soname, "the packaged library's SONAME is libjambkit.so.5")
    return True


def apt_get(*args):
    return output(["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300"] + list(args),
                  env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def man_pages_excluded():
    """Whether dpkg is told to leave man pages out (as small images do)."""
    folder = "/etc/dpkg/dpkg.cfg.d"
    for name in os.listdir(folder) if os.path.isdir(folder) else ():
        with open(os.path.join(folder, name), errors="replace") as f:
            if re.search(r"^path-exclude\s*=?\s*/usr/share/man", f.read(), re.M):
                return True
    return False


def check_installed(checks, source, version, scratch):
    if man_pages_excluded():
        print("note: dpkg on this machine leaves man pages out; man is not asked")
    else:
        for page in ("quilmoot", "3 jambkit", "5 door.cfg"):
            status, text = output(["man", "-P", "cat"] + page.split(), env=dict(os.environ, MANWIDTH="80"))
            checks.check(status == 0 and "NAME" in text, "man %s shows the page" % page)
    status, libs = output(["pkg-config", "--libs", "jambkit"])
    checks.check(status == 0 and libs.strip() == "-ljambkit", "pkg-config --libs jambkit: %r" % libs)
    status, shown = output(["quilmoot", "-V"])
    checks.check(shown.strip() == "QuilMoot %s (Jambkit %s)" % (version, version),
                 "quilmoot on the PATH shows the version (%r)" % shown)

    author = os.path.join(scratch, "author")
    os.mkdir(author)
    shutil.copy(os.path.join(source, "examples", "hello-door.c"), author)
    line = [line for line in build_lines(source) if "pkg-config" in line][0]
    status, text = output(["sh", "-euc", line], cwd=author)
    if checks.check(status == 0, "hello-door.c builds on the installed kit with: %s" % line):
        status = headless_session(os.path.join(author, "hello-door"), dict(os.environ))
        checks.check(status == 1, "and runs a headless session until SIGTERM (got %r)" % (status,))
    else:
        print(text[-2000:])
    installed_door_starts(checks, "/usr/bin/quilmoot", "/usr/share/quilmoot/demo", source)


def install_and_remove(checks, debs, source, version, scratch):
    paths = sorted({p.rstrip("/") for deb in debs.values() for p in contents(deb)} - {"", "."})
    there_before = {p for p in paths if os.path.lexists(p)}
    status, text = apt_get("install", *debs.values())
    installed = checks.check(status == 0, "apt-get installs the three packages")
    try:
        if installed:
            check_installed(checks, source, version, scratch)
        else:
            print(text[-3000:])
    finally:
        status, text = apt_get("remove", *PACKAGES)
        if not checks.check(status == 0, "apt-get remove removes them"):
            print(text[-3000:])
    left = [p for p in paths if p not in there_before and os.path.lexists(p)]
    checks.check(not left, "nothing they brought is left behind (%s)" % left[:5])
    known = [p for p in PACKAGES if is_known_to_dpkg(p)]
    checks.check(not known, "dpkg no longer knows them, not even as removed (%s)" % known)


def main():
    build, source, cmake = sys.argv[1:4]
    if not shutil.which("dpkg-deb"):
        print("skipped: no dpkg-deb here")
        sys.exit(SKIPPED)
    checks = Checks("Debian packages")
    version = output([os.path.join(build, "quilmoot"), "-V"])[1].split()[1]
    scratch = tempfile.mkdtemp(prefix="quilmoot-deb-")
    try:
        cpack = os.path.join(os.path.dirname(cmake), "cpack")
        status, text = output([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                               "-B", scratch], cwd=build)
        if not checks.check(status == 0, "cpack -G DEB makes the packages"):
            print(text[-3000:])
        debs = {}
        for name in os.listdir(scratch):
            if name.endswith(".deb"):
                debs[name.split("_")[0]] = os.path.join(scratch, name)
        if not check_packages(checks, debs, version, scratch):
            checks.finish()
        if os.geteuid() != 0 or not shutil.which("apt-get"):
            print("skipped: installing the packages needs root and apt-get")
            if checks.failures:
                checks.finish()
            sys.exit(SKIPPED)
        with open(LOCK, "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            already = [p for p in PACKAGES if is_known_to_dpkg(p)]
            if already:
                print("skipped installing: %s already on this machine, left as it is" % already)
            else:
                install_and_remove(checks, debs, source, version, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


if __name__ == "__main__":
    main()
