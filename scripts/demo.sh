#!/usr/bin/env bash
# The demo: builds the 64-bit programs, starts a private Wine prefix on a
# private Xvfb display (or on your own display with --on-my-display), starts
# the stand-in taskbar and Kvarnel with examples/Kvarnel.ini, and saves
# screenshots of the taskbar with the taken-over clock and of the calendar
# that a click on the clock opens.
# Not -e: each step stops with `|| exit 1` after the stage has said why;
# -e would also stop at a test whose "no" is an answer.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
KVARNEL_STAGE_WHO=demo
source scripts/stage.sh

own=""
[ "${1:-}" = "--on-my-display" ] && own=own

kvarnel_stage_build || exit 1
out=$root/demo-out
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.bmp
kvarnel_stage_open demo $own || exit 1
kvarnel_stage_run examples/Kvarnel.ini || exit 1
kvarnel_stage_shoot "$out/taskbar.png" taskbar || exit 1
kvarnel_stage_shoot "$out/calendar.png" screen --click-clock || exit 1
echo "demo: the taskbar with the taken-over clock: $out/taskbar.png"
echo "demo: the calendar after a click on the clock: $out/calendar.png"
if [ -n "$own" ]; then
  echo "demo: Kvarnel runs on $DISPLAY; press Enter to end it"
  read -r _
fi
