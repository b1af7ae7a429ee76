#!/usr/bin/env bash
# The CPU time a clock showing seconds costs: the stand-in taskbar alone with
# its own one-line clock refreshing every second, then the same taskbar with
# Kvarnel's HH:mm:ss clock taken over, each for SECONDS. Counted on both
# sides: the taskbar process, the wineserver and the X server (Xvfb), read
# from /proc every WINDOW seconds. Prints "cpu_window SIDE N MS" lines (SIDE
# own or ours, MS the CPU milliseconds of the window); asserts nothing. Run
# it pinned (bench.sh does): the wineserver and Xvfb start under its mask.
#   bench_cpu.sh [SECONDS (60)] [WINDOW (10)]
# Not -e: a process that is gone when its /proc files are read is an answer
# (it ended), not a failure of the script.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
seconds=${1:-60}
window=${2:-10}
bin=$KVARNEL_ROOT/build/win64/bin
work=$KVARNEL_ROOT/build/bench/cpu.$$
ticks=$(getconf CLK_TCK)

# utime + stime of the processes given, in milliseconds.
cpu_ms() {
  local total=0 pid fields
  for pid in "$@"; do
    # The fields after the command name, which may hold blanks.
    fields=$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null) || continue
    set -- $fields
    total=$((total + ${12} + ${13}))
  done
  echo $((total * 1000 / ticks))
}

# Windows of `window` seconds over `seconds`, printed as they end.
measure() {
  local side=$1 n before after
  shift
  for ((n = 0; n < seconds / window; ++n)); do
    before=$(cpu_ms "$@")
    sleep "$window"
    after=$(cpu_ms "$@")
    echo "cpu_window $side $n $((after - before))"
  done
}

stop_all() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  if [ -n "${server:-}" ]; then wait "$server" 2>/dev/null; fi
  kvarnel_stop_xvfb
  kvarnel_remove_prefix "$work/prefix"
  rm -rf "$work"
}
trap stop_all EXIT

mkdir -p "$work/settings" || exit 1
printf 'cline HH:mm:ss\n' >"$work/settings/Kvarnel.ini"
kvarnel_start_xvfb || exit 1
kvarnel_fresh_prefix "$work/prefix" || exit 1
export WINEPREFIX=$work/prefix
# Started here, in the foreground of a background job, so that its process
# is known; persistent, so that it outlives the programs.
wineserver -f -p >/dev/null 2>&1 &
server=$!
sleep 2

wine "$bin/standin_taskbar.exe" >/dev/null 2>&1 &
taskbar=$!
sleep 5  # the taskbar's windows, fonts and first paints
measure own "$taskbar" "$server" "$KVARNEL_XVFB_PID"

(cd "$work/settings" && wine "$bin/Kvarnel.exe" >/dev/null 2>&1) &
sleep 8  # the takeover and its layout
measure ours "$taskbar" "$server" "$KVARNEL_XVFB_PID"
