#!/bin/sh
# Builds the fuzz targets with libFuzzer, the kit and the door instrumented
# along with them (clang; build-fuzz/), and runs each for a given time.
#
#   sh scripts/fuzz.sh [seconds] [target ...]
#
# seconds defaults to 60 per target; with no targets named every one runs.
# FUZZ_RUNS=<n> ends each target after n executions (or the time, when
# seconds is not 0, whichever comes first);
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
  limit="-max_total_time=$seconds"
  if [ -n "${FUZZ_RUNS:-}" ]; then
    limit="-runs=$FUZZ_RUNS"
    [ "$seconds" != 0 ] && limit="$limit -max_total_time=$seconds"
  fi
  log="build-fuzz/findings/$target.log"
  echo "== $target"
  # shellcheck disable=SC2086
  if ASAN_OPTIONS="detect_leaks=1" "build-fuzz/fuzz/$target" $limit -timeout=10 \
       -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
       -artifact_prefix="$PWD/build-fuzz/findings/$target-" "$corpus" "$PWD/fuzz/seeds/$target" \
       >"$log" 2>&1; then
    result="clean"
  else
    result="FAILED (see $log)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  summary="$summary$target: ${runs:-?} executions, $result
"
done
printf '\n%s' "$summary"
exit "$status"
