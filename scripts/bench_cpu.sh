#!/usr/bin/env bash
# The CPU time a clock showing seconds costs the taskbar: two stand-in
# taskbars side by side, each with its own Wine prefix, wineserver and X
# server (Xvfb), the two sides on two cores: one stand-in with its own
# one-line clock, the other with Kvarnel's HH:mm:ss clock taken over. Counted
# on each side: the taskbar's own process (found by its image name inside
# its prefix: `$!` of `wine` is Wine's start.exe launcher), its wineserver
# and its X server, in scheduler nanoseconds (/proc/PID/task/*/schedstat),
# over WINDOWS windows of WINDOW seconds, both sides in the same windows, the
# order of reading and the cores swapped from one window to the next.
# Prints "cpu_window N OWN_NS OURS_NS" lines; asserts nothing.
#   bench_cpu.sh [WINDOWS (15)] [WINDOW (12)] [--refresh | --overlay]
# --refresh: the stand-ins' periodic refresh on (off without it), both sides.
# --overlay: both stand-ins play Windows 11's taskbar, which has no classic
# clock: one shows its own clock, over the other Kvarnel shows its clock in a
# window of its own, whose process is counted on that side too.
# KVARNEL_BENCH_CORE=N: the first core (default the last); the second is the
# one below it.
# Not -e: a process that is gone when its /proc files are read is an answer
# (it ended), not a failure of the script.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
windows=${1:-15}
window=${2:-12}
refresh=${3:-}
bin=$KVARNEL_ROOT/build/win64/bin
work=$KVARNEL_ROOT/build/bench/cpu.$$
last=$(($(nproc) - 1))
core=(${KVARNEL_BENCH_CORE:-$last} $((${KVARNEL_BENCH_CORE:-$last} - 1)))
[ "${core[1]}" -lt 0 ] && core[1]=1
standin_options=--no-refresh
[ "$refresh" = --refresh ] && standin_options=""
[ "$refresh" = --overlay ] && standin_options="--no-refresh --look win11"

# Per side (0: the stand-in's own clock, 1: Kvarnel's): display, prefix and
# the processes counted.
declare -a display prefix xvfb server taskbar kvarnel

stop_all() {
  local side
  for side in 0 1; do
    if [ -n "${prefix[$side]:-}" ]; then WINEPREFIX=${prefix[$side]} wineserver -k 2>/dev/null || true; fi
    if [ -n "${server[$side]:-}" ]; then wait "${server[$side]}" 2>/dev/null; fi
    if [ -n "${xvfb[$side]:-}" ]; then kill "${xvfb[$side]}" 2>/dev/null; wait "${xvfb[$side]}" 2>/dev/null; fi
    if [ -n "${prefix[$side]:-}" ]; then kvarnel_remove_prefix "${prefix[$side]}"; fi
  done
  rm -rf "$work"
}
trap stop_all EXIT

# The process whose command line names IMAGE and whose WINEPREFIX is
# PREFIX, not Wine's launcher for it.
find_process() {
  local prefix=$1 image=$2 dir line
  for dir in /proc/[0-9]*; do
    line=$({ tr '\0' ' ' <"$dir/cmdline"; } 2>/dev/null) || continue
    case $line in *"$image"*) ;; *) continue ;; esac
    case $line in *start.exe*) continue ;; esac
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
    echo "${dir#/proc/}"
    return 0
  done
  return 1
}

wait_for_process() {
  local i pid
  for i in $(seq 100); do
    if pid=$(find_process "$1" "$2"); then echo "$pid"; return 0; fi
    sleep 0.2
  done
  echo "bench_cpu: no $2 in $1" >&2
  return 1
}

# Nanoseconds on a CPU of every thread of the processes given.
cpu_ns() {
  local total=0 pid stat ns rest
  for pid in "$@"; do
    for stat in /proc/"$pid"/task/*/schedstat; do
      read -r ns rest <"$stat" 2>/dev/null || continue
      total=$((total + ns))
    done
  done
  echo "$total"
}

pin_side() {
  local side=$1 cpu=$2 pid
  for pid in ${xvfb[$side]} ${server[$side]} ${taskbar[$side]} ${kvarnel[$side]:-}; do
    taskset -a -cp "$cpu" "$pid" >/dev/null 2>&1
  done
}

# With --overlay our clock's work is in Kvarnel's own process: counted too.
counted() {
  if [ "$refresh" = --overlay ]; then
    echo "${taskbar[$1]} ${server[$1]} ${xvfb[$1]} ${kvarnel[$1]:-}"
  else
    echo "${taskbar[$1]} ${server[$1]} ${xvfb[$1]}"
  fi
}

mkdir -p "$work/settings" || exit 1
printf 'cline HH:mm:ss\n' >"$work/settings/Kvarnel.ini"
for side in 0 1; do
  kvarnel_start_xvfb || exit 1
  display[$side]=$DISPLAY
  xvfb[$side]=$KVARNEL_XVFB_PID
  KVARNEL_XVFB_PID=""  # stopped by stop_all, with the other side's
  prefix[$side]=$work/prefix$side
  kvarnel_fresh_prefix "${prefix[$side]}" || exit 1
  # In the foreground of a background job, so that its process is known;
  # persistent, so that it outlives the programs.
  WINEPREFIX=${prefix[$side]} taskset -c "${core[$side]}" wineserver -f -p >/dev/null 2>&1 &
  server[$side]=$!
done
sleep 2
for side in 0 1; do
  DISPLAY=${display[$side]} WINEPREFIX=${prefix[$side]} taskset -c "${core[$side]}" \
    wine "$bin/standin_taskbar.exe" $standin_options >/dev/null 2>&1 &
  taskbar[$side]=$(wait_for_process "${prefix[$side]}" standin_taskbar.exe) || exit 1
done
sleep 5  # the taskbars' windows, fonts and first paints
(cd "$work/settings" && DISPLAY=${display[1]} WINEPREFIX=${prefix[1]} taskset -c "${core[1]}" \
  wine "$bin/Kvarnel.exe" >/dev/null 2>&1) &
kvarnel[1]=$(wait_for_process "${prefix[1]}" Kvarnel.exe) || exit 1
sleep 8  # the takeover and its layout

echo "cpu_window_seconds $window"
for ((n = 0; n < windows; ++n)); do
  # Each side on the other core from window to window, and read first in
  # turn.
  pin_side 0 "${core[$((n % 2))]}"
  pin_side 1 "${core[$(((n + 1) % 2))]}"
  sleep 0.5
  if ((n % 2 == 0)); then
    own0=$(cpu_ns $(counted 0)); ours0=$(cpu_ns $(counted 1))
  else
    ours0=$(cpu_ns $(counted 1)); own0=$(cpu_ns $(counted 0))
  fi
  sleep "$window"
  if ((n % 2 == 0)); then
    own1=$(cpu_ns $(counted 0)); ours1=$(cpu_ns $(counted 1))
  else
    ours1=$(cpu_ns $(counted 1)); own1=$(cpu_ns $(counted 0))
  fi
  echo "cpu_window $n $((own1 - own0)) $((ours1 - ours0))"
done
if ! kill -0 "${kvarnel[1]}" 2>/dev/null; then echo "bench_cpu: Kvarnel ended during the run" >&2; exit 1; fi
