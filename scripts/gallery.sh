#!/usr/bin/env bash
# Makes every picture of docs/gallery, each from the real programs under Wine
# and Xvfb against the stand-in taskbar, all at one held moment
# (2026-09-30T23:59:59: a Wednesday in September, the widest day and month
# names, one second before the day turns):
#  - the notification area with the clock of every file in examples/, on the
#    Windows 10 taskbar in dark mode (NAME.png), effects.ini again in light
#    mode (effects-light.png) and the margins example labelled
#    (margins-labelled.png);
#  - the example the zips ship, examples/starter.ini, on the other looks
#    (look-xp.png, look-classic.png, look-win7.png, look-win10-light.png),
#    the main example, examples/Kvarnel.ini, at 150 % (scale-150.png), and
#    the one-row compact.ini on the lower taskbars of XP and Classic
#    (compact-xp.png, compact-classic.png);
#  - the whole taskbar with Windows' own clock and then with Kvarnel's
#    (taskbar-before.png, taskbar-after.png), the same on Windows 11, where
#    Kvarnel's clock is a window of its own over Windows' clock
#    (win11-before.png, win11-after.png), and both monitors' taskbars of
#    Windows 10, the second one's clock covered the same way (monitors.png);
#  - the end of Windows 11's taskbar with its own clock, with Kvarnel's in
#    its built-in place and with overlayOffset and overlayWidth
#    (overlay-options.png);
#  - the calendar after a click on the clock (calendar.png);
#  - the message box of a faulty Kvarnel.ini beside the checker's output for
#    it (faulty.png).
# Every example must pass the settings checker with neither error nor
# warning, and Kvarnel must take the clock over with it; otherwise the
# command stops with the reason, the failed picture's log and a non-zero
# exit code, and docs/gallery stays as it was. The pictures are made side by
# side, each on a stage of its own (KVARNEL_GALLERY_JOBS at once, default 4).
#
#   bash scripts/gallery.sh          makes the pictures
#   bash scripts/gallery.sh --list   names the pictures it makes, one a line
# Not -e: a picture that fails stops the gallery with its reason and leaves
# docs/gallery as it was, which -e would skip by stopping at once.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

examples=(examples/*.ini)
looks=(xp classic win7 win10-light)
low_looks=(xp classic)  # the 30- and 28-pixel taskbars
# The faulty file of the box and the checker: one warning, two errors.
faulty_lines=("cline Time" "Above 3" "weekDays Su;Mo;Tu")

pictures() {
  local ini look
  for ini in "${examples[@]}"; do echo "$(basename "$ini" .ini).png"; done
  echo effects-light.png
  echo margins-labelled.png
  for look in "${looks[@]}"; do echo "look-$look.png"; done
  for look in "${low_looks[@]}"; do echo "compact-$look.png"; done
  echo scale-150.png
  echo taskbar-before.png
  echo taskbar-after.png
  echo win11-before.png
  echo win11-after.png
  echo monitors.png
  echo overlay-options.png
  echo calendar.png
  echo faulty.png
}
if [ "${1:-}" = --list ]; then
  pictures
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: bash scripts/gallery.sh [--list]" >&2; exit 2; }

KVARNEL_STAGE_WHO=gallery
source scripts/stage.sh
export KVARNEL_STAGE_AT=2026-09-30T23:59:59

fail() { echo "gallery: $*" >&2; exit 1; }
[ -e "${examples[0]}" ] || fail "no examples in examples/"
kvarnel_checker_build || exit 1
for ini in "${examples[@]}"; do
  report=$(kvarnel_checker "$ini")
  status=$?
  if [ $status -ne 0 ]; then
    echo "$report" >&2
    fail "$ini is not clean (checker exit code $status): fix the example"
  fi
done
kvarnel_stage_build || exit 1

work=$root/build/gallery
rm -rf "$work"
mkdir -p "$work/out" "$work/logs"
new=$work/out

# One stage for one job: its own display and prefix, removed afterwards.
on_stage() {
  local job=$1
  shift
  kvarnel_stage_open "gallery-$job" || return 1
  "$@"
  local status=$?
  kvarnel_stage_close
  trap - EXIT
  kvarnel_remove_prefix "$root/build/gallery-$job-prefix"
  rm -rf "$root/build/gallery-$job-run"
  return $status
}

shoot_example() {
  local ini=$1 name
  name=$(basename "$ini" .ini)
  # An example with texts in other zones is shot on a computer in
  # Stockholm, so that its own time differs from UTC's; the others show
  # only the computer's own time, the same in every zone.
  local KVARNEL_STAGE_TZ=$KVARNEL_STAGE_TZ
  grep -q '^zone ' "$ini" && KVARNEL_STAGE_TZ=Europe/Stockholm
  kvarnel_stage_run "$ini" || return 1
  kvarnel_stage_shoot "$new/$name.png" notify || return 1
  case $name in
    margins) kvarnel_stage_shoot "$work/margins-clock.png" clock || return 1 ;;
    Kvarnel) kvarnel_stage_shoot "$new/calendar.png" calendar --click-clock || return 1 ;;
  esac
  kvarnel_stage_end || return 1
  [ "$name" != margins ] || shoot_first_row || return 1
}

# The first row of the margins example alone (margins above and below it 0),
# whose height places the labelled bands where the clock puts them.
shoot_first_row() {
  local first_row=$KVARNEL_STAGE_RUN/first-row.ini
  { echo "above 0"; echo "below 0"; sed -n '/^font/,/^vspace/p' examples/margins.ini | grep -v '^vspace'; } >"$first_row"
  kvarnel_stage_run "$first_row" || return 1
  kvarnel_stage_shoot "$work/first-row.png" clock || return 1
  kvarnel_stage_end
}

# shoot_look LOOK [EXAMPLE]: the zips' example, or another, on LOOK.
shoot_look() {
  local example=${2:-starter} prefix=look
  [ "$example" = starter ] || prefix=$example
  kvarnel_stage_look "$1" || return 1
  kvarnel_stage_run "examples/$example.ini" || return 1
  kvarnel_stage_shoot "$new/$prefix-$1.png" notify || return 1
  kvarnel_stage_end
}

shoot_effects_light() {
  kvarnel_stage_look win10-light || return 1
  kvarnel_stage_run examples/effects.ini || return 1
  kvarnel_stage_shoot "$new/effects-light.png" notify || return 1
  kvarnel_stage_end
}

shoot_scale() {
  kvarnel_stage_run examples/Kvarnel.ini || return 1
  kvarnel_stage_shoot "$new/scale-150.png" notify || return 1
  kvarnel_stage_end
}

shoot_taskbar() {
  kvarnel_stage_taskbar || return 1
  kvarnel_stage_shoot "$new/taskbar-before.png" taskbar || return 1
  kvarnel_stage_end || return 1
  kvarnel_stage_run examples/Kvarnel.ini || return 1
  kvarnel_stage_shoot "$new/taskbar-after.png" taskbar || return 1
  kvarnel_stage_end
}

shoot_win11() {
  kvarnel_stage_look win11 || return 1
  kvarnel_stage_taskbar || return 1
  kvarnel_stage_shoot "$new/win11-before.png" taskbar || return 1
  kvarnel_stage_end || return 1
  kvarnel_stage_run examples/Kvarnel.ini || return 1
  kvarnel_stage_shoot "$new/win11-after.png" taskbar || return 1
  kvarnel_stage_end
}

# The second monitor's taskbar stands along the top edge of the one monitor
# Wine sees: the right halves of both bars, the second one's above.
shoot_monitors() {
  export KVARNEL_STAGE_SECONDARY=1
  kvarnel_stage_run examples/Kvarnel.ini || return 1
  kvarnel_stage_shoot "$work/monitors-screen.png" screen || return 1
  kvarnel_stage_end || return 1
  local width height bar
  width=$("$KVARNEL_CONVERT" "$work/monitors-screen.png" -format %w info:) || return 1
  height=$("$KVARNEL_CONVERT" "$work/monitors-screen.png" -format %h info:) || return 1
  bar=40
  "$KVARNEL_CONVERT" \( "$work/monitors-screen.png" -crop "$((width / 2))x${bar}+$((width / 2))+0" +repage \) \
    \( -size "$((width / 2))x6" xc:white \) \
    \( "$work/monitors-screen.png" -crop "$((width / 2))x${bar}+$((width / 2))+$((height - bar))" +repage \) \
    -append -strip -define png:exclude-chunks=date,time "$new/monitors.png" ||
    { kvarnel_stage_fail "no picture of both taskbars"; return 1; }
}

# The end of Windows 11's bar: its own clock; Kvarnel's in the built-in
# place; and moved and widened by the two options.
shoot_overlay_options() {
  kvarnel_stage_look win11 || return 1
  kvarnel_stage_taskbar || return 1
  kvarnel_stage_shoot "$work/options-0.png" taskbar || return 1
  kvarnel_stage_end || return 1
  kvarnel_stage_run examples/Kvarnel.ini || return 1
  kvarnel_stage_shoot "$work/options-1.png" taskbar || return 1
  kvarnel_stage_end || return 1
  local options=$work/options.ini
  { cat examples/Kvarnel.ini; echo; echo "overlayOffset 40"; echo "overlayWidth 160"; } >"$options"
  kvarnel_stage_run "$options" || return 1
  kvarnel_stage_shoot "$work/options-2.png" taskbar || return 1
  kvarnel_stage_end || return 1
  local width height
  width=$("$KVARNEL_CONVERT" "$work/options-0.png" -format %w info:) || return 1
  height=$("$KVARNEL_CONVERT" "$work/options-0.png" -format %h info:) || return 1
  "$KVARNEL_CONVERT" \( "$work/options-0.png" -crop "420x${height}+$((width - 420))+0" +repage \) \
    \( -size 420x6 xc:white \) \( "$work/options-1.png" -crop "420x${height}+$((width - 420))+0" +repage \) \
    \( -size 420x6 xc:white \) \( "$work/options-2.png" -crop "420x${height}+$((width - 420))+0" +repage \) \
    -append -strip -define png:exclude-chunks=date,time "$new/overlay-options.png" ||
    { kvarnel_stage_fail "no picture of the overlay's options"; return 1; }
}

# The box that Kvarnel shows at its start for the faulty file, and the
# checker's output for the same file as a command prompt shows it.
# Both run in C:\Kvarnel of the prefix, the folder a user would have, so
# that the box names that path and not the checkout's.
shoot_faulty() {
  local folder=$WINEPREFIX/drive_c/Kvarnel
  mkdir -p "$folder"
  printf '%s\r\n' "${faulty_lines[@]}" >"$folder/Kvarnel.ini"
  kvarnel_stage_taskbar || return 1
  (cd "$folder" && kvarnel_stage_wine "$KVARNEL_STAGE_BIN/Kvarnel.exe" >/dev/null 2>&1 &)
  kvarnel_stage_shoot "$work/box.png" box || return 1
  wine "$KVARNEL_STAGE_BIN/screenshot.exe" --answer-box || { kvarnel_stage_fail "the box did not go"; return 1; }
  kvarnel_stage_end || return 1
  local report
  report=$(cd "$folder" && kvarnel_checker Kvarnel.ini)
  [ $? -eq 2 ] || { kvarnel_stage_fail "the checker did not reject the faulty file"; return 1; }
  local console
  console=$(printf '%s\n%s\n\n%s' 'C:\Kvarnel>KvarnelCheck.exe' "$report" 'C:\Kvarnel>')
  # A console's light grey on black in a monospaced font; the box beside it.
  "$KVARNEL_CONVERT" -background '#0C0C0C' -fill '#CCCCCC' -font DejaVu-Sans-Mono -pointsize 12 \
    -bordercolor '#0C0C0C' -border 10 label:"$console" "$work/checker.png" ||
    { kvarnel_stage_fail "no picture of the checker's output"; return 1; }
  "$KVARNEL_CONVERT" "$work/box.png" \( "$work/checker.png" -background white -gravity west -splice 16x0 \) \
    -background white -gravity center +append -bordercolor white -border 12 \
    -strip -define png:exclude-chunks=date,time "$new/faulty.png" ||
    { kvarnel_stage_fail "no picture of the box and the checker"; return 1; }
}

# The jobs: "NAME COMMAND..."; each runs on a stage of its own.
jobs_list() {
  local ini look
  for ini in "${examples[@]}"; do echo "example-$(basename "$ini" .ini) shoot_example $ini"; done
  for look in "${looks[@]}"; do echo "look-$look shoot_look $look"; done
  for look in "${low_looks[@]}"; do echo "compact-$look shoot_look $look compact"; done
  echo "effects-light shoot_effects_light"
  echo "scale shoot_scale"
  echo "taskbar shoot_taskbar"
  echo "win11 shoot_win11"
  echo "monitors shoot_monitors"
  echo "overlay-options shoot_overlay_options"
  echo "faulty shoot_faulty"
}

run_job() {
  local name=$1
  shift
  if [ "$name" = scale ]; then export KVARNEL_STAGE_SCALE=150; fi
  on_stage "$name" "$@"
}

# Runs the jobs KVARNEL_GALLERY_JOBS at a time; each job's log is kept, and
# a failed one printed.
parallel=${KVARNEL_GALLERY_JOBS:-4}
[[ $parallel =~ ^[1-9][0-9]*$ ]] || fail "KVARNEL_GALLERY_JOBS must be a number of jobs, not $parallel"
failed=0
running=0
declare -A pid_job
reap_one() {
  local done_pid status
  wait -n -p done_pid
  status=$?
  running=$((running - 1))
  if [ $status -ne 0 ]; then
    failed=1
    echo "gallery: ${pid_job[$done_pid]} failed:" >&2
    cat "$work/logs/${pid_job[$done_pid]}.log" >&2
  fi
}
mapfile -t job_lines < <(jobs_list)
for line in "${job_lines[@]}"; do
  read -r name command <<<"$line"
  # shellcheck disable=SC2086
  (run_job "$name" $command) >"$work/logs/$name.log" 2>&1 </dev/null &
  pid_job[$!]=$name
  running=$((running + 1))
  while [ $running -ge "$parallel" ]; do reap_one; done
done
while [ $running -gt 0 ]; do reap_one; done
[ $failed -eq 0 ] || fail "pictures failed (their logs are above and in $work/logs); docs/gallery is unchanged"

# The margins example's clock window, four times as large, with its margins
# and its row spacing tinted and named, from the clock of its first row.
value_of() { sed -n "s/^$1[ =]*\(-\?[0-9]\+\).*/\1/p" examples/margins.ini | head -1; }
above=$(value_of above) left=$(value_of left) right=$(value_of right) vspace=$(value_of vspace)
[ -n "$above" ] && [ -n "$left" ] && [ -n "$right" ] && [ -n "$vspace" ] ||
  fail "examples/margins.ini lacks above, left, right or vspace"
row=$("$KVARNEL_CONVERT" "$work/first-row.png" -format %h info:) || fail "no size of the first row"
width=$("$KVARNEL_CONVERT" "$work/margins-clock.png" -format %w info:) || fail "no size of the margins picture"
height=$("$KVARNEL_CONVERT" "$work/margins-clock.png" -format %h info:) || fail "no size of the margins picture"
z=4
gap_top=$(( (above + row) * z )) gap_bottom=$(( (above + row + vspace) * z - 1 ))
"$KVARNEL_CONVERT" "$work/margins-clock.png" -filter point -resize "$((z * 100))%" \
  -fill 'rgba(255,200,0,0.45)' -draw "rectangle 0,0 $((width * z - 1)),$((above * z - 1))" \
  -fill 'rgba(255,80,80,0.45)' -draw "rectangle 0,0 $((left * z - 1)),$((height * z - 1))" \
  -draw "rectangle $(((width - right) * z)),0 $((width * z - 1)),$((height * z - 1))" \
  -fill 'rgba(120,255,120,0.45)' -draw "rectangle $((left * z)),$gap_top $(((width - right) * z - 1)),$gap_bottom" \
  -background white -gravity west -splice 130x0 -gravity east -splice 130x0 -gravity north -splice 0x22 \
  -font DejaVu-Sans -pointsize 13 -fill black \
  -gravity northwest -annotate "+$((130 + left * z + 4))+4" "above $above" \
  -annotate "+4+$((22 + height * z / 2 - 24))" "left $left" \
  -annotate "+4+$((22 + gap_top - 4))" "vspace $vspace" \
  -gravity northeast -annotate "+4+$((22 + height * z / 2 - 24))" "right $right" \
  -strip -define png:exclude-chunks=date,time "$new/margins-labelled.png" ||
  fail "labelling the margins picture failed"

# Every picture made, and nothing else: then they replace the old ones.
made=$(cd "$new" && ls -1 ./*.png | sed 's|^\./||' | LC_ALL=C sort)
[ "$made" = "$(pictures | LC_ALL=C sort)" ] ||
  fail "made [$(echo $made)], expected [$(echo $(pictures | LC_ALL=C sort))]"
mkdir -p docs/gallery
rm -f docs/gallery/*.png
cp "$new"/*.png docs/gallery/
pictures | sed 's|^|gallery: docs/gallery/|'
