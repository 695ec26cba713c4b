#!/bin/sh
# Builds the fuzz targets with libFuzzer, the kit and the door instrumented
# along with them (clang; build-fuzz/), and runs each for a given time.
#
#   sh scripts/fuzz.sh [seconds] [target ...]
#
# seconds defaults to 60 per target; with no targets named every one runs.
# FUZZ_RUNS=<n> ends each target after n executions (or the time, when
# seconds is not 0, whichever comes first);
# FUZZ_WORKERS=<n> runs n processes of each target side by side on one
# corpus (FUZZ_RUNS is then shared out among them, and the executions
# shown are their sum);
# FUZZ_BUILT=1 skips the build (for runs side by side in one build).
# Each target starts from its seeds (fuzz/seeds/<target>) and keeps what
# it finds in build-fuzz/corpus/<target>; a crash, a leak, a sanitizer
# report or a hang leaves its input in build-fuzz/findings/ and makes the
# run fail.  The last lines give every target's executions.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
jobs="${JOBS:-4}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang is needed: sh scripts/setup.sh fuzz" >&2
  exit 2
fi
targets="$*"
if [ -z "$targets" ]; then
  targets=$(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./||; s|\.cpp$||')
fi
if [ "${FUZZ_BUILT:-0}" != 1 ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DJAMBKIT_FUZZ=ON -DJAMBKIT_TESTS=OFF >/dev/null
  # shellcheck disable=SC2086
  cmake --build build-fuzz -j "$jobs" --target $targets
fi

mkdir -p build-fuzz/findings
summary=""
status=0
for target in $targets; do
  # Absolute paths: targets that run a kit session work in a directory
  # of their own.
  corpus="$PWD/build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  workers="${FUZZ_WORKERS:-1}"
  limit="-max_total_time=$seconds"
  if [ -n "${FUZZ_RUNS:-}" ]; then
    limit="-runs=$(( (FUZZ_RUNS + workers - 1) / workers ))"
    [ "$seconds" != 0 ] && limit="$limit -max_total_time=$seconds"
  fi
  echo "== $target"
  rm -f "build-fuzz/findings/$target".*.log
  pids=""
  worker=1
  while [ "$worker" -le "$workers" ]; do
    log="build-fuzz/findings/$target.$worker.log"
    # Targets that start a session open a node's socket: each worker its own.
    nodes="$PWD/build-fuzz/nodes/$target.$worker"
    mkdir -p "$nodes" && chmod 700 "$nodes"
    # shellcheck disable=SC2086
    XDG_RUNTIME_DIR="$nodes" ASAN_OPTIONS="detect_leaks=1" "build-fuzz/fuzz/$target" $limit -timeout=10 \
      -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$PWD/build-fuzz/findings/$target-" "$corpus" "$PWD/fuzz/seeds/$target" \
      >"$log" 2>&1 &
    pids="$pids $!"
    worker=$((worker + 1))
  done
  result="clean"
  for pid in $pids; do
    wait "$pid" || { result="FAILED (see build-fuzz/findings/$target.*.log)"; status=1; }
  done
  runs=0
  for log in "build-fuzz/findings/$target".*.log; do
    count=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    runs=$((runs + ${count:-0}))
  done
  summary="$summary$target: $runs executions, $result
"
done
printf '\n%s' "$summary"
exit "$status"
