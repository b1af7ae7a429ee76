# Sourced by the demo, the gallery and the preview: one private stage (Xvfb
# display, Wine prefix) on which Kvarnel runs with a given settings file
# against the stand-in taskbar and has its picture taken.
#
#   kvarnel_stage_build            builds what the stage needs (64-bit tree)
#   kvarnel_stage_open NAME [own]  Xvfb (or, with "own", your DISPLAY) and a fresh prefix
#   kvarnel_stage_run INI [--light] runs the stand-in and Kvarnel with INI until hooked
#   kvarnel_stage_shoot OUT.png AREA [--click-clock]   a picture (AREA as screenshot.exe takes it)
#   kvarnel_stage_height NAME      KvarnelCheck.exe's word on the clock's height, the file called NAME
#   kvarnel_stage_end              ends Kvarnel and the stand-in
#   kvarnel_stage_close            stops everything the stage started
#
# Every function returns non-zero with a message on stderr when it fails.

KVARNEL_ROOT=${KVARNEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
source "$KVARNEL_ROOT/scripts/wine-env.sh"

KVARNEL_STAGE_BIN=$KVARNEL_ROOT/build/win64/bin
KVARNEL_STAGE_RUN=""
# ImageMagick's own convert: another one may come first on PATH.
KVARNEL_CONVERT=/usr/bin/convert
[ -x "$KVARNEL_CONVERT" ] || KVARNEL_CONVERT=convert

kvarnel_stage_fail() { echo "${KVARNEL_STAGE_WHO:-stage}: $*" >&2; return 1; }

kvarnel_stage_build() {
  bash "$KVARNEL_ROOT/scripts/setup.sh" || { kvarnel_stage_fail "setup failed"; return 1; }
  if [ ! -f "$KVARNEL_ROOT/build/win64/CMakeCache.txt" ]; then
    cmake -S "$KVARNEL_ROOT" --preset win64 || { kvarnel_stage_fail "configuring build/win64 failed"; return 1; }
  fi
  cmake --build "$KVARNEL_ROOT/build/win64" -j "$(nproc)" --target Kvarnel KvarnelCheck standin_taskbar screenshot ||
    { kvarnel_stage_fail "the build failed (its errors are above)"; return 1; }
}

# The settings checker, built natively for the gallery and the preview: the
# Release tree of the "checker" preset (the sanitizer build is for tests).
kvarnel_checker_build() {
  if [ ! -f "$KVARNEL_ROOT/build/checker/CMakeCache.txt" ]; then
    cmake -S "$KVARNEL_ROOT" --preset checker || { kvarnel_stage_fail "configuring build/checker failed"; return 1; }
  fi
  cmake --build "$KVARNEL_ROOT/build/checker" -j "$(nproc)" --target kvarnel-check ||
    { kvarnel_stage_fail "building the checker failed (its errors are above)"; return 1; }
}
kvarnel_checker() { "$KVARNEL_ROOT/build/checker/bin/kvarnel-check" "$@"; }

kvarnel_stage_open() {
  local name=$1 own=${2:-}
  trap kvarnel_stage_close EXIT
  if [ "$own" = own ]; then
    [ -n "${DISPLAY:-}" ] || { kvarnel_stage_fail "your own display needs DISPLAY"; return 1; }
  else
    kvarnel_start_xvfb || { kvarnel_stage_fail "no Xvfb display"; return 1; }
  fi
  local prefix=$KVARNEL_ROOT/build/$name-prefix
  kvarnel_fresh_prefix "$prefix" || { kvarnel_stage_fail "no Wine prefix"; return 1; }
  export WINEPREFIX=$prefix
  KVARNEL_STAGE_RUN=$KVARNEL_ROOT/build/$name-run
  rm -rf "$KVARNEL_STAGE_RUN"
  mkdir -p "$KVARNEL_STAGE_RUN"
  # Visual styles on, as on every Windows the clock is made for. Wine's
  # first command starts its daemons, which keep inherited output open:
  # nothing of it goes to a pipe.
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
    /v ThemeActive /t REG_SZ /d 1 /f >/dev/null 2>&1 ||
    { kvarnel_stage_fail "could not turn visual styles on"; return 1; }
}

# Windows' light or dark mode, which the clock reads when it takes over.
kvarnel_stage_mode() {
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
    /v SystemUsesLightTheme /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    { kvarnel_stage_fail "could not set the light mode"; return 1; }
}

kvarnel_stage_run() {
  local ini=$1 light=0
  [ "${2:-}" = --light ] && light=1
  [ -f "$ini" ] || { kvarnel_stage_fail "no file $ini"; return 1; }
  cp "$ini" "$KVARNEL_STAGE_RUN/Kvarnel.ini"
  kvarnel_stage_mode "$light" || return 1
  local args=()
  [ $light -eq 1 ] && args=(--light)
  wine "$KVARNEL_STAGE_BIN/standin_taskbar.exe" "${args[@]}" >/dev/null 2>&1 &
  wine "$KVARNEL_STAGE_BIN/screenshot.exe" --wait-taskbar ||
    { kvarnel_stage_fail "the stand-in taskbar did not come up"; return 1; }
  (cd "$KVARNEL_STAGE_RUN" && wine "$KVARNEL_STAGE_BIN/Kvarnel.exe" >/dev/null 2>&1 &)
  wine "$KVARNEL_STAGE_BIN/screenshot.exe" "$KVARNEL_STAGE_RUN/hooked.bmp" taskbar --wait-hooked ||
    { kvarnel_stage_fail "Kvarnel did not take the clock over with $ini"; return 1; }
}

kvarnel_stage_shoot() {
  local out=$1 area=$2 bmp
  shift 2
  bmp=$KVARNEL_STAGE_RUN/shot.bmp
  rm -f "$bmp"
  wine "$KVARNEL_STAGE_BIN/screenshot.exe" "$bmp" "$area" "$@" ||
    { kvarnel_stage_fail "no picture of the $area"; return 1; }
  mkdir -p "$(dirname "$out")"
  # No time stamps in the file, so that an unchanged picture gives the same
  # bytes.
  "$KVARNEL_CONVERT" "$bmp" -strip -define png:exclude-chunks=date,time "$out" ||
    { kvarnel_stage_fail "converting the picture to $out failed"; return 1; }
  rm -f "$bmp"
}

# The Windows checker measures the running file's clock with the real fonts
# against the stand-in's clock area and prints its warning when the clock is
# too tall, naming the file as NAME; nothing when it fits.
kvarnel_stage_height() {
  local name=$1 out=$KVARNEL_STAGE_RUN/height.out
  # Into a file: Wine's daemons may hold a pipe open.
  (cd "$KVARNEL_STAGE_RUN" && wine "$KVARNEL_STAGE_BIN/KvarnelCheck.exe" Kvarnel.ini >"$out" 2>/dev/null)
  tr -d '\r' <"$out" | grep -F ': warning: the clock is ' | sed "s|^Kvarnel\.ini|$name|"
  rm -f "$out"
  return 0
}

kvarnel_stage_end() {
  wine "$KVARNEL_STAGE_BIN/screenshot.exe" --end ||
    { kvarnel_stage_fail "Kvarnel or the stand-in did not end"; return 1; }
}

kvarnel_stage_close() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null; fi
  kvarnel_stop_xvfb
}
