#!/bin/sh
# Builds everything with a sanitizer and runs the whole suite under it.
#
#   sh scripts/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   sh scripts/sanitize.sh thread    ThreadSanitizer (build-tsan/)
#
# Further arguments go to ctest (for instance -R Door).  Every report, also
# one from a program a test starts, is written under <build>/sanitizer-reports;
# the run fails when a test fails or any report was written.  The install
# tests are left out: they build doors with the system's compiler, without
# the sanitizer, against the instrumented library, which cannot load that way.
set -eu
cd "$(dirname "$0")/.."
kind="${1:-}"
case "$kind" in
  address) build=build-asan ;;
  thread) build=build-tsan ;;
  *) echo "usage: sh scripts/sanitize.sh address|thread [ctest arguments]" >&2; exit 2 ;;
esac
shift
jobs="${JOBS:-$(nproc)}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJAMBKIT_SANITIZE="$kind" >/dev/null
cmake --build "$build" -j "$jobs"

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="log_path=$reports/tsan:halt_on_error=1:second_deadlock_stack=1"
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" -E '^install_' "$@") || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  echo "sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
exit "$status"
