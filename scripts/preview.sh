#!/usr/bin/env bash
# Shows what a settings file makes of the clock, without Windows:
#
#   bash scripts/preview.sh FILE [OUT.png] [--calendar] [--look NAME] [--light]
#                           [--scale PERCENT] [--at 2026-09-30T23:59:59 [--tz ZONE]]
#
# Checks FILE with the settings checker first: a file with errors prints the
# checker's reasons and writes no picture (exit code 2). Otherwise Kvarnel
# runs with FILE against the stand-in taskbar under Wine on a private Xvfb
# display and OUT.png (default preview.png) shows the taskbar's notification
# area with the clock. --calendar also writes the open calendar into
# OUT-calendar.png. A clock taller than the taskbar's clock area gets the
# Windows checker's warning, measured under Wine with the real fonts.
#   --look NAME   the taskbar of xp, classic, win7, win10-dark (the default)
#                 or win10-light, with that Windows' theme, light mode and
#                 font smoothing; --light is --look win10-light
#   --scale N     the display at N % (100, 125, 150, 200)
#   --at MOMENT   the clock and the calendar show that local time, held
#                 still (for the widest names: a Wednesday in September)
#   --tz ZONE     with --at, the computer's time zone as TZ names it
#                 (Europe/Stockholm, America/New_York); UTC when not given
# Not -e: the checker's exit codes 1 (warnings) and 2 (errors) are answers
# that this script reads, not failures.
set -uo pipefail
KVARNEL_STAGE_WHO=preview
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/stage.sh"

usage() {
  echo "usage: bash scripts/preview.sh FILE [OUT.png] [--calendar] [--look NAME] [--light] [--scale PERCENT] [--at 2026-09-30T23:59:59 [--tz ZONE]]" >&2
  exit 2
}
file="" out="" calendar=0 look=win10-dark
while [ $# -gt 0 ]; do
  case $1 in
    --calendar) calendar=1 ;;
    --light) look=win10-light ;;
    --look) [ $# -ge 2 ] || usage; look=$2; shift ;;
    --scale) [ $# -ge 2 ] || usage; [[ $2 =~ ^(100|125|150|175|200)$ ]] || usage; export KVARNEL_STAGE_SCALE=$2; shift ;;
    --at) [ $# -ge 2 ] || usage; export KVARNEL_STAGE_AT=$2; shift ;;
    --tz) [ $# -ge 2 ] || usage; export KVARNEL_STAGE_TZ=$2; shift ;;
    -*) usage ;;
    *) if [ -z "$file" ]; then file=$1; elif [ -z "$out" ]; then out=$1; else usage; fi ;;
  esac
  shift
done
[ -n "$file" ] || usage
kvarnel_stage_look "$look" || exit 2
kvarnel_stage_at_check || exit 2
[ -n "$out" ] || out=preview.png
[ -f "$file" ] || { echo "preview: no file $file" >&2; exit 3; }
file=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")
out=$(mkdir -p "$(dirname "$out")" && cd "$(dirname "$out")" && pwd)/$(basename "$out")
calendar_out=${out%.png}-calendar.png
rm -f "$out" "$calendar_out"

kvarnel_checker_build || exit 1
# The clock's height is measured below, under Wine, not by the native
# checker. The rows it prints are those of the picture: at --at, if given.
kvarnel_checker --no-measure ${KVARNEL_STAGE_AT:+--at "$KVARNEL_STAGE_AT"} "$file"
case $? in
  0|1) ;;
  *) echo "preview: $file is rejected (the reasons are above); no picture written" >&2; exit 2 ;;
esac

kvarnel_stage_build || exit 1
kvarnel_stage_open preview || exit 1
kvarnel_stage_run "$file" || exit 1
kvarnel_stage_height "$file"
kvarnel_stage_shoot "$out" notify || exit 1
echo "preview: $out"
if [ $calendar -eq 1 ]; then
  kvarnel_stage_shoot "$calendar_out" calendar --click-clock || exit 1
  echo "preview: $calendar_out"
fi
kvarnel_stage_end || exit 1
