#!/usr/bin/env bash
# Shows what a settings file makes of the clock, without Windows:
#
#   bash scripts/preview.sh FILE [OUT.png] [--calendar] [--light]
#
# Checks FILE with the settings checker first: a file with errors prints the
# checker's reasons and writes no picture (exit code 2). Otherwise Kvarnel
# runs with FILE against the stand-in taskbar under Wine on a private Xvfb
# display and OUT.png (default preview.png) shows the taskbar's notification
# area with the clock. --calendar also writes the open calendar into
# OUT-calendar.png; --light shows the clock on the light taskbar of Windows'
# light mode. A clock taller than the taskbar's clock area gets the Windows
# checker's warning, measured under Wine with the real fonts.
set -uo pipefail
KVARNEL_STAGE_WHO=preview
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/stage.sh"

usage() { echo "usage: bash scripts/preview.sh FILE [OUT.png] [--calendar] [--light]" >&2; exit 2; }
file="" out="" calendar=0 light=""
for arg in "$@"; do
  case $arg in
    --calendar) calendar=1 ;;
    --light) light=--light ;;
    -*) usage ;;
    *) if [ -z "$file" ]; then file=$arg; elif [ -z "$out" ]; then out=$arg; else usage; fi ;;
  esac
done
[ -n "$file" ] || usage
[ -n "$out" ] || out=preview.png
[ -f "$file" ] || { echo "preview: no file $file" >&2; exit 3; }
file=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")
out=$(mkdir -p "$(dirname "$out")" && cd "$(dirname "$out")" && pwd)/$(basename "$out")
calendar_out=${out%.png}-calendar.png
rm -f "$out" "$calendar_out"

kvarnel_checker_build || exit 1
# The clock's height is measured below, under Wine, not by the native
# checker.
kvarnel_checker --no-measure "$file"
case $? in
  0|1) ;;
  *) echo "preview: $file is rejected (the reasons are above); no picture written" >&2; exit 2 ;;
esac

kvarnel_stage_build || exit 1
kvarnel_stage_open preview || exit 1
kvarnel_stage_run "$file" $light || exit 1
kvarnel_stage_height "$file"
kvarnel_stage_shoot "$out" notify || exit 1
echo "preview: $out"
if [ $calendar -eq 1 ]; then
  kvarnel_stage_shoot "$calendar_out" calendar --click-clock || exit 1
  echo "preview: $calendar_out"
fi
kvarnel_stage_end || exit 1
