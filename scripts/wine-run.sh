#!/usr/bin/env bash
# Runs one Windows program under Wine, in a fresh copy of the prepared prefix.
#   wine-run.sh [--prefix DIR] program.exe [arguments]
# Without --prefix the copy is a temporary folder, removed afterwards. Needs an
# X display in DISPLAY (scripts/test.sh starts Xvfb).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

prefix=""
temporary=0
if [ "${1:-}" = "--prefix" ]; then
  prefix=$2
  shift 2
fi
if [ $# -lt 1 ]; then
  echo "usage: wine-run.sh [--prefix DIR] program.exe [arguments]" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: DISPLAY is not set; run the tests through scripts/test.sh" >&2
  exit 2
fi
if [ -z "$prefix" ]; then
  prefix=$(mktemp -d)/prefix
  temporary=1
fi

kvarnel_fresh_prefix "$prefix" || exit 1
export WINEPREFIX=$prefix
wine "$@"
rc=$?
# End whatever the program left running in its prefix.
wineserver -k 2>/dev/null || true
if [ $temporary -eq 1 ]; then rm -rf "$(dirname "$prefix")"; fi
exit $rc
