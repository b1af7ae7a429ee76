#!/usr/bin/env bash
# Makes the pictures of docs/gallery from the settings files in examples/:
# one of the taskbar's notification area for every example, the effects
# example again on the light taskbar, and the open calendar of the demo's
# Kvarnel.ini. Every example must pass the settings checker with neither
# error nor warning, and Kvarnel must take the clock over with it; otherwise
# the command stops with the reason and a non-zero exit code.
#
#   bash scripts/gallery.sh
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
KVARNEL_STAGE_WHO=gallery
source scripts/stage.sh

fail() { echo "gallery: $*" >&2; exit 1; }
out=$root/docs/gallery

kvarnel_checker_build || exit 1
examples=(examples/*.ini)
[ -e "${examples[0]}" ] || fail "no examples in examples/"
for ini in "${examples[@]}"; do
  report=$(kvarnel_checker "$ini")
  status=$?
  if [ $status -ne 0 ]; then
    echo "$report" >&2
    fail "$ini is not clean (checker exit code $status): fix the example"
  fi
done

kvarnel_stage_build || exit 1
kvarnel_stage_open gallery || exit 1
mkdir -p "$out"
rm -f "$out"/*.png
for ini in "${examples[@]}"; do
  name=$(basename "$ini" .ini)
  kvarnel_stage_run "$ini" || fail "$ini: no picture"
  kvarnel_stage_shoot "$out/$name.png" notify || exit 1
  if [ "$name" = margins ]; then
    kvarnel_stage_shoot "$out/margins-clock.png" clock || exit 1
  fi
  if [ "$name" = Kvarnel ]; then
    kvarnel_stage_shoot "$out/calendar.png" calendar --click-clock || exit 1
  fi
  kvarnel_stage_end || exit 1
  echo "gallery: $out/$name.png"
done
kvarnel_stage_run examples/effects.ini --light || fail "examples/effects.ini on the light taskbar: no picture"
kvarnel_stage_shoot "$out/effects-light.png" notify || exit 1
kvarnel_stage_end || exit 1
echo "gallery: $out/effects-light.png"

# The margins example's clock window, four times as large, with its margins
# and its row spacing tinted and named. The first row's height comes from a
# clock of that row alone (margins above and below it 0), so the bands are
# where the clock puts them.
value_of() { sed -n "s/^$1[ =]*\(-\?[0-9]\+\).*/\1/p" examples/margins.ini | head -1; }
above=$(value_of above) left=$(value_of left) right=$(value_of right) vspace=$(value_of vspace)
[ -n "$above" ] && [ -n "$left" ] && [ -n "$right" ] && [ -n "$vspace" ] ||
  fail "examples/margins.ini lacks above, left, right or vspace"
first_row=$KVARNEL_STAGE_RUN/first-row.ini
{ echo "above 0"; echo "below 0"; sed -n '/^font/,/^vspace/p' examples/margins.ini | grep -v '^vspace'; } >"$first_row"
kvarnel_stage_run "$first_row" || fail "the first row of examples/margins.ini: no picture"
kvarnel_stage_shoot "$KVARNEL_STAGE_RUN/first-row.png" clock || exit 1
kvarnel_stage_end || exit 1
row=$("$KVARNEL_CONVERT" "$KVARNEL_STAGE_RUN/first-row.png" -format %h info:) || fail "no size of the first row"
width=$("$KVARNEL_CONVERT" "$out/margins-clock.png" -format %w info:) || fail "no size of the margins picture"
height=$("$KVARNEL_CONVERT" "$out/margins-clock.png" -format %h info:) || fail "no size of the margins picture"
z=4
gap_top=$(( (above + row) * z )) gap_bottom=$(( (above + row + vspace) * z - 1 ))
"$KVARNEL_CONVERT" "$out/margins-clock.png" -filter point -resize "$((z * 100))%" \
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
  -strip -define png:exclude-chunks=date,time "$out/margins-labelled.png" ||
  fail "labelling the margins picture failed"
rm -f "$out/margins-clock.png"
echo "gallery: $out/margins-labelled.png"
echo "gallery: $out/calendar.png"
