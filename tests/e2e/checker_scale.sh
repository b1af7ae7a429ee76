#!/usr/bin/env bash
# The height warning at any scale: scripts/preview.sh on the XP look at
# 100 % and 150 % with a clock of three rows without margins, too tall for
# either taskbar. KvarnelCheck.exe's figures are held to the preview's
# picture: the DPI is the scale's, the clock area is the picture's height,
# each row's height (the clock's height over its three rows) is the distance
# between the rows' text in the picture, and the row it says is cut off
# shows no text. The rows the preview prints are those at its --at.
#   checker_scale.sh
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
passed=0
failed=0
ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
finish() {
  rm -rf "$work"
  echo "checker scale: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}
trap finish EXIT

printf 'above 0\nbelow 0\nfont Tahoma; 9\ncline HH:mm\nnline\ncline HH:mm\nnline\ncline HH:mm\n' >"$work/rows.ini"

# The first pixel row of each run of rows that hold text (the clock's white
# digits on the XP taskbar's blue), and the picture's height.
text_rows() {
  convert "$1" txt:- | python3 -c '
import re, sys
height = 0
text = set()
for line in sys.stdin:
    m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
    if not m:
        continue
    x, y, r, g, b = map(int, m.groups())
    height = max(height, y + 1)
    if min(r, g, b) > 200:
        text.add(y)
starts = [y for y in sorted(text) if y - 1 not in text]
print(height, " ".join(map(str, starts)))
'
}

declare -A tall
for scale in 100 150; do
  picture=$work/rows-$scale.png
  out=$(bash "$root/scripts/preview.sh" "$work/rows.ini" "$picture" --look xp --scale "$scale" \
        --at 2026-09-30T23:59:59 2>&1)
  # The rows the preview prints are those of the picture, at its --at.
  if grep -qxF '  row 1: centre "23:59"' <<<"$out"; then
    ok "$scale %: the rows are printed at the moment given"
  else
    fail "$scale %: no row 1 at 23:59 in: $out"
  fi
  warning=$(grep -F ': warning: the clock is ' <<<"$out")
  if [[ ! $warning =~ the\ clock\ is\ ([0-9]+)\ pixels\ tall\ at\ ([0-9]+)\ dpi,\ ([0-9]+)\ more\ than\ the\ ([0-9]+)\ pixels.*:\ row\ 3\ is\ cut\ off ]]; then
    fail "$scale %: no height warning naming row 3: $out"
    continue
  fi
  height=${BASH_REMATCH[1]} dpi=${BASH_REMATCH[2]} area=${BASH_REMATCH[4]}
  tall[$scale]=$height
  read -r picture_height starts < <(text_rows "$picture")
  read -ra runs <<<"$starts"
  [ "$dpi" -eq $((96 * scale / 100)) ] && ok "$scale %: measured at $dpi dpi" ||
    fail "$scale %: measured at $dpi dpi"
  [ "$area" -eq "$picture_height" ] && ok "$scale %: the clock area is the picture's $area pixels" ||
    fail "$scale %: a clock area of $area pixels in a picture $picture_height pixels high"
  if [ "${#runs[@]}" -eq 2 ]; then
    pitch=$((runs[1] - runs[0]))
    row=$((height / 3))
    if [ $((pitch - row)) -ge -1 ] && [ $((pitch - row)) -le 1 ]; then
      ok "$scale %: rows $pitch pixels apart in the picture, $row by the warning"
    else
      fail "$scale %: rows $pitch pixels apart in the picture, $row by the warning ($height / 3)"
    fi
  else
    fail "$scale %: text rows starting at '${runs[*]}' in the picture; two expected, the third cut off"
  fi
done

# The fonts follow the scale: the old measurement at 96 dpi gave one
# height at every scale.
if [ -n "${tall[100]:-}" ] && [ -n "${tall[150]:-}" ] &&
   [ $((tall[150] * 10)) -ge $((tall[100] * 14)) ] && [ $((tall[150] * 10)) -le $((tall[100] * 16)) ]; then
  ok "150 % is ${tall[150]} pixels tall against ${tall[100]} at 100 %"
else
  fail "heights ${tall[100]:-none} at 100 % and ${tall[150]:-none} at 150 %"
fi
