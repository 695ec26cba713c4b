#!/bin/sh
# Builds the door and starts a local session on the demo game directory.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$(nproc)" --target quilmoot
# The door finds its files beside the program, so run a copy from a
# scratch game directory made from the demo files.  The demo's files are
# copied afresh on every run, except QUILMOOT.CFG: once there, it is the
# sysop's to edit and is kept.
game="${QUILMOOT_GAME_DIR:-$top/build/demo-game}"
mkdir -p "$game"
for file in "$top"/demo/*; do
    name="$(basename "$file")"
    if [ "$name" != QUILMOOT.CFG ] || [ ! -e "$game/$name" ]; then
        cp "$file" "$game/$name"
    fi
done
cp "$top/build/quilmoot" "$game/quilmoot"
cd "$game"
exec ./quilmoot -local "$@"
