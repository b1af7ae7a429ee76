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

fail() { echo "demo: $*" >&2; exit 1; }
bash scripts/setup.sh || fail "setup failed"
if [ ! -f build/win64/CMakeCache.txt ]; then
  cmake --preset win64 || fail "configuring build/win64 failed"
fi
cmake --build build/win64 -j "$(nproc)" --target Kvarnel standin_taskbar screenshot ||
  fail "the build failed (its errors are above)"

out=$root/demo-out
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.bmp
# Whatever was started goes at the end, however the script ends.
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null; fi
  kvarnel_stop_xvfb
}
trap cleanup EXIT
if [ $own_display -eq 0 ]; then
  kvarnel_start_xvfb || fail "no Xvfb display"
elif [ -z "${DISPLAY:-}" ]; then
  fail "--on-my-display needs DISPLAY"
fi
prefix=$root/build/demo-prefix
kvarnel_fresh_prefix "$prefix" || fail "no Wine prefix"
export WINEPREFIX=$prefix

run=$root/build/demo-run
mkdir -p "$run"
cp examples/Kvarnel.ini "$run/Kvarnel.ini"
bin=$root/build/win64/bin

wine "$bin/standin_taskbar.exe" >/dev/null 2>&1 &
wine "$bin/screenshot.exe" --wait-taskbar || fail "the stand-in taskbar did not come up"
(cd "$run" && wine "$bin/Kvarnel.exe" >/dev/null 2>&1 &)
wine "$bin/screenshot.exe" "$out/taskbar.bmp" taskbar --wait-hooked || fail "no screenshot of the taskbar"
wine "$bin/screenshot.exe" "$out/calendar.bmp" screen --click-clock || fail "no screenshot of the calendar"
# ImageMagick's own convert: another one may come first on PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
for shot in taskbar calendar; do
  "$convert" "$out/$shot.bmp" "$out/$shot.png" || fail "converting $shot.bmp failed"
  rm -f "$out/$shot.bmp"
done
echo "demo: the taskbar with the taken-over clock: $out/taskbar.png"
echo "demo: the calendar after a click on the clock: $out/calendar.png"
if [ $own_display -eq 1 ]; then
  echo "demo: Kvarnel runs on $DISPLAY; press Enter to end it"
  read -r _
fi
