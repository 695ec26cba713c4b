#!/bin/sh
# The layer checker on small trees: it passes includes that go down or
# sideways and fails, naming the line, on every kind of upward include.
set -u
checker="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME FILE:INCLUDE...: a tree of empty headers, each FILE including
# INCLUDE ("-" for none).
tree() {
  dir="$work/$1"; shift
  for pair in "$@"; do
    file=${pair%%:*}; included=${pair#*:}
    mkdir -p "$dir/$(dirname "$file")"
    touch "$dir/$file"
    [ "$included" = "-" ] || echo "#include \"$included\"" >> "$dir/$file"
  done
}

# expect NAME STATUS [TEXT]: the checker's exit status on tree NAME, and
# TEXT somewhere in what it prints.
expect() {
  out=$(python3 "$checker" "$work/$1" 2>&1); status=$?
  if [ "$status" -ne "$2" ] || ! printf '%s\n' "$out" | grep -qF -- "${3:-}"; then
    echo "FAIL $1: status $status (wanted $2), output:"; printf '%s\n' "$out"
    failures=$((failures + 1))
  fi
}

tree down kit/platform/clock.h:- kit/screen/video.cpp:platform/clock.h \
     door/menu.cpp:screen/video.h kit/screen/video.h:jambkit/api.h \
     kit/include/jambkit/api.h:- tools/viewer.cpp:sysop/hub.h kit/sysop/hub.h:-
expect down 0 "layers ok"

tree sideways kit/sysop/hub.h:multinode/pipes.h kit/multinode/pipes.h:editor/win.h \
     kit/editor/win.h:-
expect sideways 0 "layers ok"

tree upward_by_folder kit/screen/video.h:- kit/core/init.cpp:screen/video.h
expect upward_by_folder 1 "kit/core/init.cpp:1: includes kit/screen/video.h"

tree upward_relative kit/screen/video.h:- kit/dropfiles/list.cpp:../screen/video.h
expect upward_relative 1 "kit/dropfiles/list.cpp:1: includes kit/screen/video.h"

tree kit_into_door door/rip/rip.h:- kit/editor/draw.cpp:rip/rip.h
expect kit_into_door 1 "kit/editor/draw.cpp:1: includes door/rip/rip.h"

tree public_into_internal kit/core/state.h:- kit/include/jambkit/control.h:core/state.h
expect public_into_internal 1 "kit/include/jambkit/control.h:1: includes kit/core/state.h"

# Headers that are not the project's (system ones, missing ones) are not judged.
tree outside kit/platform/line.cpp:sys/socket.h
expect outside 0 "layers ok"

[ "$failures" -eq 0 ] && echo "layer checker ok"
exit "$failures"
