#!/usr/bin/env bash
# KvarnelCheck.exe and the console it is started with, under Wine: a pipe
# (GetConsoleProcessList gives 0) and a pty (2, the terminal's console is
# shared) check the Kvarnel.ini of the current folder and end at once;
# wineconsole, which makes a console for the program alone (1) as Explorer
# does for a double click, checks the Kvarnel.ini beside the program and
# waits for Enter, which xdotool presses. A folder without a Kvarnel.ini
# checks the one beside the program. /? prints the usage, --version the
# version.
#   checker_console.sh CHECKER_EXE BITS
# Not -e: every check runs and says what failed; the exit code sums them up.
set -uo pipefail
checker=${1:?usage: checker_console.sh CHECKER_EXE BITS}
bits=${2:?usage: checker_console.sh CHECKER_EXE BITS}
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"

work=$(mktemp -d)
passed=0
failed=0
ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
finish() {
  [ -n "${console_pid:-}" ] && kill "$console_pid" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  kvarnel_stop_xvfb
  rm -rf "$work"
  echo "checker console: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}
trap finish EXIT

kvarnel_start_xvfb || { fail "no X display"; exit 1; }
kvarnel_fresh_prefix "$work/prefix" || { fail "no Wine prefix"; exit 1; }
export WINEPREFIX=$work/prefix

# The program's folder holds a file with a warning (exit code 1), the
# current folder a clean one (exit code 0): the exit code tells which was
# checked.
mkdir -p "$work/program" "$work/here"
cp "$checker" "$work/program/KvarnelCheck.exe"
printf 'fx Shadow\ncline HH:mm\n' >"$work/program/Kvarnel.ini"
printf 'cline HH:mm\n' >"$work/here/Kvarnel.ini"
cd "$work/here"

out=$(timeout 60 wine ../program/KvarnelCheck.exe </dev/null | tr -d '\r')
rc=${PIPESTATUS[0]}
if [ "$rc" -eq 0 ] && [[ $out == "Kvarnel.ini: 1 row, 0 fonts"* ]] && [[ $out != *"Press Enter"* ]]; then
  ok "a pipe: the current folder's file, no wait"
else
  fail "a pipe: exit code $rc, output: $out"
fi

# Wine attaches a 32-bit program on a pty to a console of its own (the
# count is 1 there, measured), unlike a prompt on Windows: the case is the
# 64-bit build's.
if [ "$bits" = 64 ]; then
  out=$(timeout 60 script -qec "wine ../program/KvarnelCheck.exe" /dev/null </dev/null | tr -d '\r')
  rc=$?
  if [ "$rc" -eq 0 ] && [[ $out == *"Kvarnel.ini: 1 row, 0 fonts"* ]] && [[ $out != *"Press Enter"* ]]; then
    ok "a pty: the current folder's file, no wait"
  else
    fail "a pty: exit code $rc, output: $out"
  fi
else
  echo "note: no pty case for the $bits-bit build (Wine gives it a console of its own there)"
fi

# A folder without a Kvarnel.ini: the one beside the program, as Kvarnel.exe
# takes it.
mkdir -p "$work/empty"
out=$(cd "$work/empty" && timeout 60 wine ../program/KvarnelCheck.exe </dev/null | tr -d '\r')
rc=${PIPESTATUS[0]}
if [ "$rc" -eq 1 ] && [[ $out == *'\program\Kvarnel.ini'* ]]; then
  ok "a pipe in a folder without Kvarnel.ini: the file beside the program"
else
  fail "a pipe in a folder without Kvarnel.ini: exit code $rc, output: $out"
fi

out=$(timeout 60 wine ../program/KvarnelCheck.exe --version </dev/null | tr -d '\r')
rc=${PIPESTATUS[0]}
if [ "$rc" -eq 0 ] && [ "$out" = "KvarnelCheck.exe 1.0.0" ]; then
  ok "--version prints the version"
else
  fail "--version: exit code $rc, output: $out"
fi

out=$(timeout 60 wine ../program/KvarnelCheck.exe '/?' </dev/null | tr -d '\r')
rc=${PIPESTATUS[0]}
if [ "$rc" -eq 0 ] && [[ $out == "usage: KvarnelCheck.exe [--brief]"* ]]; then
  ok "/? prints the usage"
else
  fail "/?: exit code $rc, output: $out"
fi

wineconsole ../program/KvarnelCheck.exe </dev/null >/dev/null 2>&1 &
console_pid=$!
window=""
# Bounded generously: under a full machine the 32-bit console once took
# over 30 s to show its window; the loop ends as soon as it is there.
for _ in $(seq 240); do
  window=$(xdotool search --name "KvarnelCheck" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.5
done
# Its window is there; the program is waiting, not ended.
sleep 2
if [ -n "$window" ] && kill -0 "$console_pid" 2>/dev/null; then
  ok "wineconsole: the window stays open"
else
  fail "wineconsole: no window waiting (window '$window')"
fi
xdotool key --window "$window" Return 2>/dev/null
ended=0
for _ in $(seq 40); do
  if ! kill -0 "$console_pid" 2>/dev/null; then ended=1; break; fi
  sleep 0.25
done
if [ "$ended" -eq 1 ]; then
  wait "$console_pid"
  rc=$?
  console_pid=""
  if [ "$rc" -eq 1 ]; then
    ok "wineconsole: Enter closes it, and the file beside the program was checked"
  else
    fail "wineconsole: exit code $rc, expected 1 (the warning of the file beside the program)"
  fi
else
  fail "wineconsole: still running after Enter"
fi
