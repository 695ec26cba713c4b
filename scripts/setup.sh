#!/bin/sh
# Installs the build and test tools on a Debian machine when they are missing.
# "sh scripts/setup.sh fuzz" adds clang and libFuzzer for scripts/fuzz.sh.
set -eu
packages="build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev python3 python3-pyte tmux
          pkg-config man-db file inetutils-telnet libboost-dev chromium"
[ "${1:-}" = "fuzz" ] && packages="$packages clang libclang-rt-dev"
need=""
for pkg in $packages; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need="$need $pkg"
done
if [ -n "$need" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need
fi
