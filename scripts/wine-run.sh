#!/usr/bin/env bash
# Runs one Windows program under Wine, in a fresh copy of the prepared prefix
# and on a private Xvfb display of its own, so that test programs can run side
# by side without seeing each other's windows or registry.
#   wine-run.sh [--prefix DIR] program.exe [arguments]
# (the prefix is DIR.<pid of this run>)
# The copy is removed afterwards unless KVARNEL_KEEP_PREFIX=1 (to look into a
# failure). With KVARNEL_DISPLAY set, that display is used instead of a
# private one.
# Not -e: the program's exit code is passed on, and its prefix is removed
# after a failure too.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

prefix=""
temporary=0
if [ "${1:-}" = "--prefix" ]; then
  # One prefix per run: two runs of one test program (two people testing in
  # one build tree) must not share a wineserver.
  prefix=$(realpath -m "$2").$$
  shift 2
fi
if [ $# -lt 1 ]; then
  echo "usage: wine-run.sh [--prefix DIR] program.exe [arguments]" >&2
  exit 2
fi
if [ -z "$prefix" ]; then
  prefix=$(mktemp -d)/prefix
  temporary=1
fi

if [ -n "${KVARNEL_DISPLAY:-}" ]; then
  export DISPLAY=$KVARNEL_DISPLAY
else
  kvarnel_start_xvfb || exit 1
fi
trap 'kvarnel_stop_xvfb' EXIT

kvarnel_fresh_prefix "$prefix" || exit 1
export WINEPREFIX=$prefix
wine "$@"
rc=$?
# End whatever the program left running in its prefix.
kvarnel_end_prefix "$prefix"
if [ "${KVARNEL_KEEP_PREFIX:-0}" != 1 ]; then
  kvarnel_remove_prefix "$prefix"
  if [ $temporary -eq 1 ]; then rmdir "$(dirname "$prefix")" 2>/dev/null; fi
fi
exit $rc
