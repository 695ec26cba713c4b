#!/bin/sh
# idle_cpu.sh - CPU time the example door uses while it waits for a key on
# a real terminal (tmux, 80 x 25): the video thread wakes ten times a
# second and should cost next to nothing when nothing changes.
# Usage: bench/idle_cpu.sh <build dir> [seconds]
set -e
build=${1:?usage: idle_cpu.sh <build dir> [seconds]}
seconds=${2:-10}
door=$(cd "$build" && pwd)/hello-door
sock=jambkit-idle-$$
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
dir=$(mktemp -d)
trap 'tmux -L $sock kill-server 2>/dev/null; rm -rf "$dir"' EXIT
tmux -L $sock new-session -d -x 80 -y 25 "cd $dir && LANG=C.UTF-8 $door -local; sleep 60"
sleep 1
pid=$(pgrep -n -f "^$door -local")
ticks() { awk '{print $14 + $15}' /proc/$pid/stat; }
start=$(ticks)
sleep "$seconds"
end=$(ticks)
hz=$(getconf CLK_TCK)
echo "idle CPU over ${seconds} s: $(( (end - start) * 1000 / hz )) ms"
