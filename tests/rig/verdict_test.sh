#!/usr/bin/env bash
# The test rig's verdict on a googletest program (scripts/test-verdict.sh),
# tried on real runs of one program under the same runner as every other
# test: tests that pass (with or without a skipped one) pass; a failing test,
# a run in which no test ran, and a stack overflow fail. Wine ends a program
# that overflows its stack with exit code 0, so the exit code alone would
# count that run as passed.
#   verdict_test.sh VERDICT_SCRIPT RUNNER... -- PROGRAM
# Not -e: every case runs and says what failed; the exit code sums them up.
set -uo pipefail
verdict=$1
shift
runner=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do runner+=("$1"); shift; done
shift
program=$1
failed=0
# Wine's crash debugger would start on the overflow and, in the 32-bit
# build, wait there for good; without it the process just ends.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=};winedbg.exe=d"

# filter | expected verdict (0 passed, 1 failed)
cases="VerdictCases.Passes|0
VerdictCases.Passes:VerdictCases.SkipsItself|0
VerdictCases.Fails|1
VerdictCases.Passes:VerdictCases.Fails|1
NoSuchSuite.*|1
VerdictCases.Passes:VerdictCases.OverflowsTheStack|1"

while IFS='|' read -r filter expected; do
  out=$(bash "$verdict" "${runner[@]}" "$program" --gtest_filter="$filter" 2>&1)
  got=$?
  # Under load Wine now and then fails to start a program at all; that run
  # says nothing about the verdict, so it is tried once more.
  if echo "$out" | grep -q "could not be started" && ! echo "$out" | grep -q '^\[==========\]'; then
    echo "note: $filter: Wine did not start the program; once more"
    out=$(bash "$verdict" "${runner[@]}" "$program" --gtest_filter="$filter" 2>&1)
    got=$?
  fi
  [ "$got" -eq 0 ] || got=1
  reason=$(echo "$out" | grep '^test-verdict:' | tail -n 1)
  if [ "$got" -ne "$expected" ]; then
    echo "FAIL: $filter: verdict $got, expected $expected ${reason:+($reason)}"
    echo "$out" | tail -n 20
    failed=1
  else
    echo "ok: $filter: verdict $got ${reason:+($reason)}"
  fi
done <<<"$cases"

# What the runner alone says of the overflow (for the record, not asserted:
# it is Wine's behaviour, not ours).
"${runner[@]}" "$program" --gtest_filter=VerdictCases.OverflowsTheStack >/dev/null 2>&1
echo "note: the runner alone returns exit code $? for the stack overflow"
exit $failed
