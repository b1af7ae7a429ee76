#!/usr/bin/env bash
# The demo: builds the 64-bit programs, starts a private Wine prefix on a
# private Xvfb display (or on your own display with --on-my-display), starts
# the stand-in taskbar and Kvarnel with examples/Kvarnel.ini, and saves
# screenshots of the taskbar with the taken-over clock and of the calendar
# that a click on the clock opens.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/wine-env.sh

own_display=0
[ "${1:-}" = "--on-my-display" ] && own_display=1

bash scripts/setup.sh || exit 1
if [ ! -f build/win64/CMakeCache.txt ]; then cmake --preset win64 >/dev/null || exit 1; fi
cmake --build build/win64 -j "$(nproc)" --target Kvarnel standin_taskbar screenshot >/dev/null || exit 1

out=$root/demo-out
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.bmp
if [ $own_display -eq 0 ]; then
  kvarnel_start_xvfb || exit 1
elif [ -z "${DISPLAY:-}" ]; then
  echo "demo: --on-my-display needs DISPLAY" >&2
  exit 1
fi
prefix=$root/build/demo-prefix
kvarnel_fresh_prefix "$prefix" || exit 1
export WINEPREFIX=$prefix
cleanup() {
  wineserver -k 2>/dev/null
  kvarnel_stop_xvfb
}
trap cleanup EXIT

run=$root/build/demo-run
mkdir -p "$run"
cp examples/Kvarnel.ini "$run/Kvarnel.ini"
bin=$root/build/win64/bin

wine "$bin/standin_taskbar.exe" >/dev/null 2>&1 &
sleep 2
(cd "$run" && wine "$bin/Kvarnel.exe" >/dev/null 2>&1 &)
wine "$bin/screenshot.exe" "$out/taskbar.bmp" taskbar --wait-hooked || exit 1
wine "$bin/screenshot.exe" "$out/calendar.bmp" screen --click-clock || exit 1
# ImageMagick's own convert: another one may come first on PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
for shot in taskbar calendar; do
  "$convert" "$out/$shot.bmp" "$out/$shot.png" && rm -f "$out/$shot.bmp"
done
echo "demo: the taskbar with the taken-over clock: $out/taskbar.png"
echo "demo: the calendar after a click on the clock: $out/calendar.png"
if [ $own_display -eq 1 ]; then
  echo "demo: Kvarnel runs on $DISPLAY; press Enter to end it"
  read -r _
fi
