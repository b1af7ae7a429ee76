#!/usr/bin/env bash
# The architecture notes' check on a small tree of its own: notes that match
# pass; a wrong number, a message without a row, a test without a row, a row
# naming a test that is not run and a wrong number in the text each fail
# with the line that says what to write.
#   check_architecture_test.sh CHECK_SCRIPT
# Not -e: every case runs and says what failed; the exit code sums them up.
set -uo pipefail
check=${1:?usage: check_architecture_test.sh CHECK_SCRIPT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

protocol='constexpr unsigned WM_USER_BASE = 0x400;
constexpr unsigned MSG_HELLO = WM_USER_BASE + 1;  // lParam: nothing
constexpr unsigned MSG_SIZE = WM_USER_BASE + 100;
constexpr unsigned TICK_ID = 7777;'
notes='# Notes

## The message protocol

| message | number | from → to | how | what it means |
|---|---|---|---|---|
| `MSG_HELLO` | 0x401 | a → b | posted | hello |
| `MSG_SIZE` | 0x464 | b → a | sent | the size |

Timers: `TICK_ID` (7777) on the clock.

## Which tests guard what

| what | tests |
|---|---|
| greetings | `hello_tests`, `size_e2e` (`tests/unit`) |
| sizes | `size_fuzz` |
'
tests='hello_tests
size_e2e
size_fuzz'

# Each case, its fields separated by " @ ": a name, the expected exit code,
# a sed expression applied to the notes ("-" none), a line to add to the
# tests run ("-" none), and the text the output must hold.
cases=(
  'matching notes @ 0 @ - @ - @ no fault'
  'a wrong number @ 1 @ s/| 0x464 |/| 0x465 |/ @ - @ `MSG_SIZE` is 0x464 in shared/protocol.h, not 0x465: write 0x464'
  'a message without a row @ 1 @ /`MSG_HELLO`/d @ - @ has no row for `MSG_HELLO` (0x401): add "| `MSG_HELLO` | 0x401 |'
  'a test without a row @ 1 @ - @ new_win_tests @ the test `new_win_tests` has no row in "Which tests guard what": add `new_win_tests`'
  'a row for a test not run @ 1 @ s/`size_fuzz`/`size_fuzz`, `gone_tests`/ @ - @ `gone_tests` is no test the test command runs'
  'a wrong number in the text @ 1 @ s/(7777)/(777)/ @ - @ `TICK_ID` is 7777 in shared/protocol.h, not 777: write `TICK_ID` (7777)'
  'a program in shards named once @ 0 @ s/`size_fuzz`/`size_fuzz`, `long_e2e`/ @ long_e2e_1 @ no fault'
  'a shard of a program not named @ 1 @ - @ long_e2e_2 @ the test `long_e2e_2` has no row'
)

for entry in "${cases[@]}"; do
  name=${entry%% @ *}; rest=${entry#* @ }
  want=${rest%% @ *}; rest=${rest#* @ }
  edit=${rest%% @ *}; rest=${rest#* @ }
  extra=${rest%% @ *}; expected=${rest#* @ }
  dir=$work/${name// /_}
  mkdir -p "$dir/docs" "$dir/shared"
  echo "$protocol" >"$dir/shared/protocol.h"
  if [ "$edit" = - ]; then echo "$notes" >"$dir/docs/architecture.md"; else sed "$edit" <<<"$notes" >"$dir/docs/architecture.md"; fi
  { echo "$tests"; [ "$extra" = - ] || echo "$extra"; } >"$dir/tests.txt"
  out=$(python3 "$check" "$dir" "$dir/tests.txt" 2>&1)
  rc=$?
  [ "$rc" = "$want" ] || { echo "FAIL $name: exit $rc, expected $want"; echo "$out"; failed=1; }
  if ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL $name: no \"$expected\" in:"; echo "$out"; failed=1
  fi
done
[ $failed -eq 0 ] && echo "architecture check: all cases passed"
exit $failed
