#!/usr/bin/env bash
# The stage's held moment (KVARNEL_STAGE_AT) of the preview and the gallery:
# a program started by the stage sees that local time and no other, its
# waits still end (Wine's timers run on the monotonic clock), and it starts
# at all (libfaketime's shared semaphore once hung Wine's loader); without
# a moment it sees the real time; a malformed moment is refused.
#   stage_moment_test.sh BIN_DIR   (the 64-bit tree's bin, with screenshot.exe)
# Not -e: every check runs and says what failed; the exit code sums them up.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$1
KVARNEL_STAGE_WHO=stage-moment-test
source "$root/scripts/stage.sh"
KVARNEL_STAGE_BIN=$bin
failed=0
fail() { echo "FAIL: $*"; failed=1; }

KVARNEL_STAGE_AT=2026-09-30T23:59:59
kvarnel_stage_open stage-moment-test || { echo "FAIL: no stage"; exit 1; }
# Bounded: a hang is the failure this guards against.
held=$(timeout 60 bash -c "source '$root/scripts/stage.sh'; KVARNEL_STAGE_AT=$KVARNEL_STAGE_AT; kvarnel_stage_wine '$bin/screenshot.exe' --print-time" 2>/dev/null | tr -d '\r')
expected=$'2026-09-30T23:59:59.000\n2026-09-30T23:59:59.000'
[ "$held" = "$expected" ] || fail "held at $KVARNEL_STAGE_AT the program saw [$(echo $held)], expected [$(echo $expected)]"

real=$(timeout 60 bash -c "source '$root/scripts/stage.sh'; KVARNEL_STAGE_AT=''; kvarnel_stage_wine '$bin/screenshot.exe' --print-time" 2>/dev/null | tr -d '\r')
first=$(head -1 <<<"$real") second=$(tail -1 <<<"$real")
[[ $first == "$(date +%Y-%m-%d)"T* || $first == "$(date -d '-1 min' +%Y-%m-%d)"T* ]] ||
  fail "without a moment the program saw $first, not today"
[ "$first" != "$second" ] || fail "without a moment the time stood still ($first)"

for moment in 2026-09-30 "2026-09-30 23:59:59" 2026-13-30T23:59:59 "2026-09-30T23:59:59;rm"; do
  if (KVARNEL_STAGE_AT=$moment; kvarnel_stage_at_check 2>/dev/null); then fail "the moment \"$moment\" was taken"; fi
done
kvarnel_stage_close
trap - EXIT
kvarnel_remove_prefix "$root/build/stage-moment-test-prefix"
rm -rf "$root/build/stage-moment-test-run"
[ $failed -eq 0 ] && echo "ok: the stage holds its moment, its waits end, and it refuses malformed moments"
exit $failed
