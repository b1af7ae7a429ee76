#!/bin/bash
# Writes checker/windows_zone_names.cpp: the names of the time zones
# Windows lists (the key names under HKLM\SOFTWARE\Microsoft\Windows NT\
# CurrentVersion\Time Zones), which kvarnel-check on Linux suggests from.
# They are taken from the registry of a Wine prefix (by default the test
# rig's, build/wine-template), whose zones carry exactly Windows' names.
#   bash scripts/zone-names.sh [PREFIX]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$root/build/wine-template}
registry=$prefix/system.reg
[ -f "$registry" ] || { echo "zone-names: no $registry (run bash scripts/test.sh once)" >&2; exit 1; }
wine_version=$(wine --version 2>/dev/null || echo "Wine")
out=$root/checker/windows_zone_names.cpp
{
  echo "// The time zones Windows lists, by their key names: what kvarnel-check on"
  echo "// Linux knows of zones, to suggest a name for a misspelt one. Made by"
  echo "// scripts/zone-names.sh from the registry of a $wine_version prefix, whose"
  echo "// zones carry Windows' own names; run it again to bring the list up to date."
  echo "#include \"checker/zone_names.h\""
  echo
  echo "namespace kvarnel {"
  echo
  echo "const char* const WINDOWS_ZONE_NAMES[] = {"
  sed -n 's/^\[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Time Zones\\\\\([^\\]*\)\].*/\1/p' "$registry" |
    LC_ALL=C sort -u | sed 's/.*/    "&",/'
  echo "};"
  echo
  echo "const std::size_t WINDOWS_ZONE_NAME_COUNT = sizeof(WINDOWS_ZONE_NAMES) / sizeof(WINDOWS_ZONE_NAMES[0]);"
  echo
  echo "}  // namespace kvarnel"
} >"$out"
echo "zone-names: $(grep -c '^    "' "$out") zones written to $out"
