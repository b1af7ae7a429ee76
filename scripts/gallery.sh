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

# The margins example's clock window, four times as large, with the values
# of examples/margins.ini written on the side each one widens.
label() { "$KVARNEL_CONVERT" "$@" || fail "labelling the margins picture failed"; }
label "$out/margins-clock.png" -filter point -resize 400% -bordercolor white \
  -background white -fill black -pointsize 13 \
  -gravity north -splice 0x18 -annotate +0+2 'above 6' \
  -gravity south -splice 0x18 -annotate +0+2 'below 6' \
  -gravity west -splice 64x0 -annotate +4+0 'left 10' \
  -gravity east -splice 72x0 -annotate +4+0 'right 10' \
  -gravity east -splice 96x0 -annotate +4+8 '<- vspace 8' \
  -strip -define png:exclude-chunks=date,time "$out/margins-labelled.png"
rm -f "$out/margins-clock.png"
echo "gallery: $out/margins-labelled.png"
echo "gallery: $out/calendar.png"
