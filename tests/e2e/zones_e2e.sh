#!/usr/bin/env bash
# Texts in another zone on the real clock: Kvarnel.exe against the stand-in
# taskbar under Wine, the computer's zone set through TZ and the moment held
# (the preview's --at), a local row above a UTC row, on either side of a
# change of the local summer time. The clock's pixels must be exactly those
# of a clock whose rows are the expected texts written as literals; and
# KvarnelCheck.exe shows the same texts for the same moment.
#   zones_e2e.sh BIN_DIR   (the 64-bit tree's bin)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$(cd "$1" && pwd)
KVARNEL_STAGE_WHO=zones-e2e
source "$root/scripts/stage.sh"
KVARNEL_STAGE_BIN=$bin
passed=0
failed=0
ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

kvarnel_stage_open zones-e2e || { echo "FAIL: no stage"; exit 1; }
work=$KVARNEL_STAGE_RUN/zones
mkdir -p "$work"

# The clock under test: the local time and its offset, and UTC's, with the
# day of each.
cat >"$work/zones.ini" <<'INI'
font Tahoma; 9; bold
cline HH:mm:ss zzz 'day' d
nline
zone UTC
cline HH:mm:ss zzz 'UTC' 'day' d
INI

# TZ, the local moment, the local row and the UTC row expected.
cases=(
  "Europe/Stockholm|2026-03-29T01:59:30|01:59:30 +01:00 day 29|00:59:30 +00:00 UTC day 29"
  "Europe/Stockholm|2026-03-29T03:00:30|03:00:30 +02:00 day 29|01:00:30 +00:00 UTC day 29"
  "Europe/Stockholm|2026-10-25T01:59:30|01:59:30 +02:00 day 25|23:59:30 +00:00 UTC day 24"
  "America/New_York|2026-03-08T01:59:30|01:59:30 -05:00 day 8|06:59:30 +00:00 UTC day 8"
  "America/New_York|2026-03-08T03:00:30|03:00:30 -04:00 day 8|07:00:30 +00:00 UTC day 8"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r zone moment local utc <<<"$entry"
  what="$zone at $moment"
  {
    echo "font Tahoma; 9; bold"
    echo "cline '$local'"
    echo "nline"
    echo "cline '$utc'"
  } >"$work/expected.ini"
  rm -f "$work/shown.png" "$work/expected.png"
  if ! (KVARNEL_STAGE_AT=$moment KVARNEL_STAGE_TZ=$zone; kvarnel_stage_run "$work/zones.ini" &&
        kvarnel_stage_shoot "$work/shown.png" notify && kvarnel_stage_end); then
    fail "$what: no picture of the zones' clock"
    continue
  fi
  if ! (kvarnel_stage_run "$work/expected.ini" && kvarnel_stage_shoot "$work/expected.png" notify &&
        kvarnel_stage_end); then
    fail "$what: no picture of the expected texts"
    continue
  fi
  differing=$("$KVARNEL_CONVERT" "$work/shown.png" "$work/expected.png" -compose difference -composite \
              -format '%[fx:int(mean*w*h*3*255+0.5)]' info: 2>/dev/null)
  if [ "$(identify -format '%wx%h' "$work/shown.png")" = "$(identify -format '%wx%h' "$work/expected.png")" ] &&
     [ "$differing" = 0 ]; then
    ok "$what: the clock shows \"$local\" above \"$utc\""
  else
    cp "$work/shown.png" "$root/build/zones-e2e-shown.png"
    cp "$work/expected.png" "$root/build/zones-e2e-expected.png"
    fail "$what: the clock's pixels are not those of \"$local\" above \"$utc\" (difference $differing; build/zones-e2e-shown.png, build/zones-e2e-expected.png)"
  fi

  # The checker's rows at the same moment, in the same zone. Into a file:
  # Wine's daemons may hold a pipe open.
  (cd "$work" && TZ=$zone wine "$bin/KvarnelCheck.exe" --no-measure --at "$moment" zones.ini >checker.out 2>/dev/null)
  report=$(tr -d '\r' <"$work/checker.out")
  if [[ $report == *"  row 1: centre \"$local\""*"  row 2: centre \"$utc\""* ]]; then
    ok "$what: KvarnelCheck.exe shows the same rows"
  else
    fail "$what: KvarnelCheck.exe shows: $report"
  fi
done

kvarnel_stage_close
trap - EXIT
kvarnel_remove_prefix "$root/build/zones-e2e-prefix"
rm -rf "$root/build/zones-e2e-run"
echo "zones end to end: $passed passed, $failed failed"
[ $failed -eq 0 ] && [ $passed -gt 0 ]
