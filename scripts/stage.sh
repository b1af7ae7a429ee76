# Sourced by the demo, the gallery and the preview: one private stage (Xvfb
# display, Wine prefix) on which Kvarnel runs with a given settings file
# against the stand-in taskbar and has its picture taken.
#
#   kvarnel_stage_build            builds what the stage needs (64-bit tree)
#   kvarnel_stage_open NAME [own]  Xvfb (or, with "own", your DISPLAY) and a fresh prefix
#   kvarnel_stage_look NAME        the look of the next runs (default win10-dark)
#   kvarnel_stage_taskbar          starts only the stand-in taskbar, with its own clock
#   kvarnel_stage_run INI [--light] runs the stand-in and Kvarnel with INI until hooked
#   kvarnel_stage_shoot OUT.png AREA [--click-clock]   a picture (AREA as screenshot.exe takes it)
#   kvarnel_stage_height NAME      KvarnelCheck.exe's word on the clock's height, the file called NAME
#   kvarnel_stage_end              ends Kvarnel and the stand-in
#   kvarnel_stage_close            stops everything the stage started
#
# Set before kvarnel_stage_open:
#   KVARNEL_STAGE_SCALE   the display's scale in percent (100, 125, 150, 200)
#   KVARNEL_STAGE_AT      a moment (2026-09-30T23:59:59) that the clock and
#                         the calendar show, held still while the stage runs
#   KVARNEL_STAGE_TZ      the computer's time zone with a held moment, as TZ
#                         names it (Europe/Stockholm); UTC when not set
# and before a run:
#   KVARNEL_STAGE_SECONDARY  1: the stand-in also shows a second monitor's
#                         taskbar (along the top edge)
#
# Every function returns non-zero with a message on stderr when it fails.
# Sourced, not run: no `set` here, which would change the options of the
# script that sources it.

# The stand-in's looks: the theme, the light mode and the font smoothing
# that Windows has by default under each.
KVARNEL_LOOKS="xp classic win7 win10-dark win10-light win11 win11-light"

KVARNEL_ROOT=${KVARNEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
source "$KVARNEL_ROOT/scripts/wine-env.sh"

KVARNEL_STAGE_BIN=$KVARNEL_ROOT/build/win64/bin
KVARNEL_STAGE_RUN=""
KVARNEL_STAGE_LOOK=win10-dark
KVARNEL_STAGE_SCALE=${KVARNEL_STAGE_SCALE:-100}
KVARNEL_STAGE_AT=${KVARNEL_STAGE_AT:-}
KVARNEL_STAGE_TZ=${KVARNEL_STAGE_TZ:-UTC}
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
  KVARNEL_STAGE_DECORATED=N
  if [ "$own" = own ]; then
    [ -n "${DISPLAY:-}" ] || { kvarnel_stage_fail "your own display needs DISPLAY"; return 1; }
    KVARNEL_STAGE_DECORATED=Y  # your window manager draws the captions
  else
    kvarnel_start_xvfb || { kvarnel_stage_fail "no Xvfb display"; return 1; }
  fi
  local prefix=$KVARNEL_ROOT/build/$name-prefix
  kvarnel_fresh_prefix "$prefix" || { kvarnel_stage_fail "no Wine prefix"; return 1; }
  export WINEPREFIX=$prefix
  KVARNEL_STAGE_RUN=$KVARNEL_ROOT/build/$name-run
  rm -rf "$KVARNEL_STAGE_RUN"
  mkdir -p "$KVARNEL_STAGE_RUN"
  kvarnel_stage_at_check || return 1
  # Wine's first command starts its daemons, which keep inherited output
  # open: nothing of it goes to a pipe. The display's DPI is read by every
  # process as it starts, so it is set before any of ours.
  kvarnel_stage_settings >"$KVARNEL_STAGE_RUN/stage.reg" || return 1
  wine reg import "$KVARNEL_STAGE_RUN/stage.reg" >/dev/null 2>&1 ||
    { kvarnel_stage_fail "could not write the stage's settings into the prefix"; return 1; }
}

kvarnel_stage_look() {
  case " $KVARNEL_LOOKS " in
    *" $1 "*) KVARNEL_STAGE_LOOK=$1 ;;
    *) kvarnel_stage_fail "no look $1 (one of: $KVARNEL_LOOKS)"; return 1 ;;
  esac
}

# The prefix's settings of the stage (as a .reg file): the DPI of
# KVARNEL_STAGE_SCALE, and for the look of KVARNEL_STAGE_LOOK what that
# Windows has by default:
#  - visual styles on, except Classic, whose clock then reads the system's
#    button colours (ThemeActive, as the clock checks it);
#  - the light mode only for win10-light (SystemUsesLightTheme, which the
#    clock reads);
#  - font smoothing: ClearType on Windows 7 and 10, "Standard" (gray, only
#    where a font's own table asks for it) on XP and Classic; where Wine
#    smooths no subpixels, ClearType comes out gray;
#  - the system colours of the look's scheme, which the calendar and the
#    Classic clock use;
#  - captions drawn by Wine itself on Xvfb, which has no window manager to
#    draw them (a message box without one looks broken), and windows left
#    unmanaged there (the prepared prefix's choice); on your own display
#    your window manager draws and manages them.
kvarnel_stage_settings() {
  local look=$KVARNEL_STAGE_LOOK theme=1 light=0 smoothing=2 colours
  local dpi=$(( 96 * KVARNEL_STAGE_SCALE / 100 ))
  case $look in
    classic) theme=0 smoothing=1 ;;
    xp) smoothing=1 ;;
    win10-light | win11-light) light=1 ;;
  esac
  # face, shadow, highlight, light, dark shadow, text: Windows Standard for
  # Classic, Luna's for XP, and the Aero and Windows 10 ones otherwise.
  case $look in
    classic) colours="212 208 200|128 128 128|255 255 255|212 208 200|64 64 64|0 0 0" ;;
    xp) colours="236 233 216|172 168 153|255 255 255|241 239 226|113 111 100|0 0 0" ;;
    *) colours="240 240 240|160 160 160|255 255 255|227 227 227|105 105 105|0 0 0" ;;
  esac
  local face shadow highlight lit dark text
  IFS='|' read -r face shadow highlight lit dark text <<<"$colours"
  printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]' \
    "\"ThemeActive\"=\"$theme\"" '' \
    '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize]' \
    "\"SystemUsesLightTheme\"=dword:0000000$light" '' \
    '[HKEY_CURRENT_USER\Control Panel\Desktop]' \
    '"FontSmoothing"="2"' \
    "\"FontSmoothingType\"=dword:0000000$smoothing" \
    '"FontSmoothingGamma"=dword:00000578' \
    '"FontSmoothingOrientation"=dword:00000001' \
    "\"LogPixels\"=dword:$(printf %08x "$dpi")" '' \
    '[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts]' \
    "\"LogPixels\"=dword:$(printf %08x "$dpi")" '' \
    '[HKEY_CURRENT_USER\Control Panel\Colors]' \
    "\"ButtonFace\"=\"$face\"" "\"Menu\"=\"$face\"" "\"ButtonShadow\"=\"$shadow\"" \
    "\"ButtonHilight\"=\"$highlight\"" "\"ButtonLight\"=\"$lit\"" \
    "\"ButtonDkShadow\"=\"$dark\"" "\"ButtonText\"=\"$text\"" '' \
    '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' "\"Decorated\"=\"${KVARNEL_STAGE_DECORATED:-N}\"" \
    "\"Managed\"=\"${KVARNEL_STAGE_DECORATED:-N}\"" ''
  # A second monitor's taskbar shows a clock from Windows 10 1607 on; the
  # prepared prefix reports Windows 7.
  if [ "${KVARNEL_STAGE_SECONDARY:-}" = 1 ]; then
    printf '%s\r\n' '[HKEY_CURRENT_USER\Software\Wine]' '"Version"="win10"' ''
  fi
}

# 2026-09-30T23:59:59: a moment libfaketime can hold.
kvarnel_stage_at_check() {
  [ -z "$KVARNEL_STAGE_AT" ] && return 0
  [[ $KVARNEL_STAGE_AT =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] &&
    date -u -d "${KVARNEL_STAGE_AT/T/ }" >/dev/null 2>&1 ||
    { kvarnel_stage_fail "--at needs a moment as 2026-09-30T23:59:59, not $KVARNEL_STAGE_AT"; return 1; }
  [ -e /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 ] ||
    { kvarnel_stage_fail "--at needs libfaketime (bash scripts/setup.sh installs it)"; return 1; }
}

# Runs a (64-bit) Windows program of the stage. With KVARNEL_STAGE_AT, it
# sees that moment as its local time in KVARNEL_STAGE_TZ, held still: libfaketime fakes the
# wall clock of the process and leaves the monotonic clock alone, so that
# Wine's timers and waits keep running. The program starts through Wine's
# 64-bit loader itself: through the wine script, the script's shell would
# make libfaketime's shared semaphore in 64-bit layout, and the 32-bit
# loader that the script runs first (with the i386 library, through $LIB)
# waits on it forever.
kvarnel_stage_wine() {
  if [ -n "$KVARNEL_STAGE_AT" ]; then
    local loader=/usr/lib/wine/wine64
    [ -x "$loader" ] || { kvarnel_stage_fail "--at needs Wine's 64-bit loader $loader"; return 1; }
    TZ=$KVARNEL_STAGE_TZ FAKETIME="${KVARNEL_STAGE_AT/T/ }" FAKETIME_DONT_FAKE_MONOTONIC=1 \
      LD_PRELOAD='/usr/$LIB/faketime/libfaketime.so.1' "$loader" "$@"
  else
    wine "$@"
  fi
}

# The stand-in taskbar in the stage's look, with its own clock. Every run
# writes the look's settings first: a new process reads them as it starts.
kvarnel_stage_taskbar() {
  kvarnel_stage_settings >"$KVARNEL_STAGE_RUN/stage.reg" || return 1
  wine reg import "$KVARNEL_STAGE_RUN/stage.reg" >/dev/null 2>&1 ||
    { kvarnel_stage_fail "could not write the look's settings"; return 1; }
  local secondary=""
  [ "${KVARNEL_STAGE_SECONDARY:-}" = 1 ] && secondary=--secondary
  kvarnel_stage_wine "$KVARNEL_STAGE_BIN/standin_taskbar.exe" --look "$KVARNEL_STAGE_LOOK" $secondary >/dev/null 2>&1 &
  wine "$KVARNEL_STAGE_BIN/screenshot.exe" --wait-taskbar ||
    { kvarnel_stage_fail "the stand-in taskbar did not come up"; return 1; }
}

kvarnel_stage_run() {
  local ini=$1
  # Seen by the functions called from here (bash scopes dynamically).
  local KVARNEL_STAGE_LOOK=$KVARNEL_STAGE_LOOK
  [ "${2:-}" = --light ] && KVARNEL_STAGE_LOOK=win10-light
  [ -f "$ini" ] || { kvarnel_stage_fail "no file $ini"; return 1; }
  cp "$ini" "$KVARNEL_STAGE_RUN/Kvarnel.ini"
  kvarnel_stage_taskbar || return 1
  (cd "$KVARNEL_STAGE_RUN" && kvarnel_stage_wine "$KVARNEL_STAGE_BIN/Kvarnel.exe" >/dev/null 2>&1 &)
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
