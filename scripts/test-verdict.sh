#!/usr/bin/env bash
# Runs one googletest program (under Wine through wine-run.sh, or natively)
# and passes it only when its exit code is 0 AND googletest's own summary says
# that tests ran and every one of them passed. A program can end early with
# exit code 0 (under Wine a stack overflow does): then the summary is missing
# or short, and the run fails.
#   test-verdict.sh command [arguments]
# The program's output is passed through unchanged.
# Not -e: the program's own exit code is read and judged with its output,
# not taken as this script's failure.
set -uo pipefail
if [ $# -lt 1 ]; then
  echo "usage: test-verdict.sh command [arguments]" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}

# "[==========] 12 tests from 3 test suites ran. (40 ms total)"
ran=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from [0-9]+ test suites? ran\..*/\1/p' "$log" | tail -n 1)
# "[  PASSED  ] 12 tests."
passed=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$log" | tail -n 1)
# "[  SKIPPED ] 1 test, listed below:" (a test that says itself it cannot run here)
skipped=$(sed -nE 's/^\[  SKIPPED \] ([0-9]+) tests?, listed below:.*/\1/p' "$log" | tail -n 1)
skipped=${skipped:-0}

verdict() { echo "test-verdict: FAILED: $*"; exit 1; }
[ "$rc" -eq 0 ] || verdict "exit code $rc"
[ -n "$ran" ] || verdict "exit code 0, but no googletest summary: the program ended before its tests were done"
[ "$ran" -gt 0 ] || verdict "no test ran"
[ -n "$passed" ] || verdict "exit code 0, but no [  PASSED  ] line"
if grep -q '^\[  FAILED  \]' "$log"; then verdict "googletest reports failed tests"; fi
[ $((passed + skipped)) -eq "$ran" ] ||
  verdict "$ran tests ran, but only $passed passed (and $skipped skipped)"
exit 0
