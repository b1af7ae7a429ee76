# Sourced by the scripts that run Windows programs: the Wine settings of the
# test rig and the demo, and the making of the prepared Wine prefix.
# Sourced, not run: no `set` here, which would change the options of the
# script that sources it.

export WINEDEBUG=${WINEDEBUG:--all}
# Never offer to install Mono or Gecko.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export WINEARCH=win64

KVARNEL_ROOT=${KVARNEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
KVARNEL_WINE_TEMPLATE=${KVARNEL_WINE_TEMPLATE:-$KVARNEL_ROOT/build/wine-template}

# Names what the prepared prefix holds: a template made by an older version
# of this script lacks something, and is made again.
KVARNEL_TEMPLATE_READY=.kvarnel-ready-unmanaged

# Makes the prepared prefix once (about 20 s); every test program and the demo
# run in a copy of it. Several callers may ask at once: one makes it.
kvarnel_ensure_template() {
  local template=$KVARNEL_WINE_TEMPLATE
  mkdir -p "$(dirname "$template")"
  (
    flock 9
    if [ ! -f "$template/$KVARNEL_TEMPLATE_READY" ]; then
      rm -rf "$template"
      WINEPREFIX=$template wineboot -i >/dev/null 2>&1 || true
      WINEPREFIX=$template wineserver -w
      if [ ! -d "$template/drive_c/windows" ]; then
        echo "wine: could not make the prefix $template" >&2
        exit 1
      fi
      # Tahoma, System and the other Wine fonts, so that text metrics do not
      # depend on what fontconfig happens to offer on this machine.
      if [ -d /usr/share/wine/fonts ]; then
        cp /usr/share/wine/fonts/*.ttf "$template/drive_c/windows/Fonts/" 2>/dev/null || true
      fi
      # Xvfb has no window manager. Wine's windows are managed by default:
      # every hide or destroy of a visible top-level window then waits 2 s
      # for a window manager to withdraw it, which never comes. Unmanaged,
      # the same calls take a few milliseconds. The stage sets it back for
      # a display that has a window manager.
      if ! WINEPREFIX=$template wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        >/dev/null 2>&1; then
        echo "wine: could not write the X11 driver's settings into $template" >&2
        exit 1
      fi
      WINEPREFIX=$template wineserver -w
      touch "$template/$KVARNEL_TEMPLATE_READY"
    fi
  ) 9>"$template.lock"
}

# A fresh copy of the prepared prefix at $1. The prefix is over a gigabyte,
# nearly all of it Wine's own DLLs that nothing writes: those are hard-linked.
# The registry files are real copies, since the wineserver rewrites them in
# place.
kvarnel_fresh_prefix() {
  local prefix=$1 reg
  kvarnel_ensure_template || return 1
  kvarnel_remove_prefix "$prefix"
  mkdir -p "$(dirname "$prefix")"
  cp -al "$KVARNEL_WINE_TEMPLATE" "$prefix" || return 1
  for reg in "$KVARNEL_WINE_TEMPLATE"/*.reg; do
    cp --remove-destination -p "$reg" "$prefix/$(basename "$reg")" || return 1
  done
}

kvarnel_remove_prefix() {
  local prefix=$1
  if [ -d "$prefix" ]; then
    kvarnel_end_prefix "$prefix"
    rm -rf "$prefix"
  fi
}

# The pids of Wine's processes (wine, wine64, their preloaders, wineserver)
# that run in the prefix $1.
kvarnel_prefix_pids() {
  find /proc -mindepth 2 -maxdepth 2 -name exe -lname '*/wine*' 2>/dev/null | sed 's|/exe$|/environ|' |
    xargs -r grep -lxzF "WINEPREFIX=$1" 2>/dev/null | sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p'
}

# Ends everything that runs in the prefix $1. A Wine daemon (rpcss, services)
# that was still starting when the server was killed can start a server of
# its own and live on, holding the output pipe of whoever ran the program
# open, so that a test never ends: what is left after the server's end is
# ended by its pid.
kvarnel_end_prefix() {
  local prefix=$1 left i
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  for i in 1 2 3 4 5; do
    left=$(kvarnel_prefix_pids "$prefix")
    [ -z "$left" ] && return 0
    sleep 0.2
  done
  # shellcheck disable=SC2086
  kill $left 2>/dev/null
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
}

# Starts a private Xvfb on a free display and exports DISPLAY; the caller
# stops it with kvarnel_stop_xvfb. Starts are serialised so that two callers
# never take the same display.
KVARNEL_XVFB_PID=""
kvarnel_start_xvfb() {
  local n pid i
  exec 8>/tmp/kvarnel-xvfb.lock
  flock 8
  for n in $(seq 100 399); do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
    pid=$!
    for i in $(seq 100); do
      if ! kill -0 "$pid" 2>/dev/null; then break; fi
      if [ -e "/tmp/.X11-unix/X$n" ]; then
        KVARNEL_XVFB_PID=$pid
        export DISPLAY=":$n"
        flock -u 8
        exec 8>&-
        return 0
      fi
      sleep 0.05
    done
    kill "$pid" 2>/dev/null
  done
  flock -u 8
  exec 8>&-
  echo "wine: no free X display for Xvfb" >&2
  return 1
}

kvarnel_stop_xvfb() {
  if [ -n "$KVARNEL_XVFB_PID" ]; then
    kill "$KVARNEL_XVFB_PID" 2>/dev/null
    wait "$KVARNEL_XVFB_PID" 2>/dev/null
    KVARNEL_XVFB_PID=""
  fi
}
