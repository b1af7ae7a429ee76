#!/usr/bin/env bash
# The packages a user downloads, made by scripts/package.sh:
#  - two runs in this checkout, and one in a copy of it in another folder,
#    give byte-identical zips;
#  - each zip holds exactly its files, with one time, fixed permissions and
#    no extra attributes;
#  - its binaries are the ones this tree's tests ran and checked, and pass
#    the import check and the size budgets themselves;
#  - its text files have Windows line ends; README.txt names the version,
#    the registry key and how to delete it, and no line of it is longer
#    than 78 characters;
#  - its example Kvarnel.example.ini is examples/starter.ini, and the zip's
#    own KvarnelCheck.exe finds its clock fits the stand-in's XP taskbar (30
#    pixels) and the Windows 10 one (40); the main example does not fit XP,
#    which shows the measurement at work;
#  - settings.html is docs/settings.md for a browser: every link and picture
#    in it resolves inside the zip (its pictures under gallery/, the example
#    files it names under examples/, its own anchors), none needs the
#    network, and it carries nothing for developers only; the zip holds
#    every example file as it is in examples/;
#  - a missing file stops package.sh with an error and no zip.
#   check_packages.sh   (from the checkout's root; the trees are built)
# Not -e: every check runs and says what failed; the exit code sums them up.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build/win64/CMakeCache.txt)
[ -n "$version" ] || { echo "FAIL: build/win64 names no project version"; exit 1; }

# The files of a zip: the fixed ones, every example, and the pictures its
# settings.html shows (checked to resolve below).
expected_files() {
  local hook=$1 html=$2 example
  { echo Kvarnel.exe; echo "$hook"; echo KvarnelCheck.exe; echo Kvarnel.example.ini; echo LICENSE.txt; echo README.txt
    echo settings.html
    for example in examples/*.ini; do echo "examples/$(basename "$example")"; done
    pictures_of "$html"; } | LC_ALL=C sort -u
}
pictures_of() { unzip -p "$1" settings.html 2>/dev/null | grep -o 'src="[^"]*"' | sed 's/^src="//; s/"$//'; }

# Every href and src of an unpacked settings.html: a file inside the
# unpacked zip, or an anchor of the page itself; nothing from the network.
check_settings_html() {
  local zip=$1 unpacked=$2 html=$2/settings.html target file anchor
  [ -f "$html" ] || { fail "$zip holds no settings.html"; return; }
  local links
  links=$(grep -o '\(href\|src\)="[^"]*"' "$html" | sed 's/^[a-z]*="//; s/"$//')
  [ -n "$links" ] || fail "$zip: settings.html has no links or pictures at all"
  while IFS= read -r target; do
    [ -n "$target" ] || continue
    case $target in
      *:*) fail "$zip: settings.html links $target, which needs the network"; continue ;;
      /*) fail "$zip: settings.html links $target, an absolute path"; continue ;;
    esac
    file=${target%%#*} anchor=""
    [[ $target == *"#"* ]] && anchor=${target#*#}
    if [ -n "$file" ]; then
      [ -f "$unpacked/$file" ] || fail "$zip: settings.html links $target, which the zip does not hold"
    elif ! grep -q "id=\"$anchor\"" "$html"; then
      fail "$zip: settings.html links #$anchor, which it has no id for"
    fi
  done <<<"$links"
  # What only developers need: the scripts, the build trees, Linux commands.
  local developer
  developer=$(grep -n -E 'scripts/|build/|bash |kvarnel-check|<!--' "$html" | head -3)
  [ -z "$developer" ] || fail "$zip: settings.html carries developers' text: $developer"
  grep -q '<table>' "$html" || fail "$zip: settings.html has no tables: was it converted?"
}

for run in first second; do
  if ! bash scripts/package.sh --out "$work/$run" >"$work/$run.log" 2>&1; then
    fail "package.sh ($run run) failed:"; tail -n 30 "$work/$run.log"; exit 1
  fi
done

for tree in win64 win32; do
  zip=Kvarnel-$version-$tree.zip
  if [ "$tree" = win64 ]; then
    hook=Kvarnel7.dll objdump=x86_64-w64-mingw32-objdump reviewed=win7-sp1
  else
    hook=KvarnelXP.dll objdump=i686-w64-mingw32-objdump reviewed=xp-sp3
  fi
  [ -f "$work/first/$zip" ] || { fail "package.sh wrote no $zip"; continue; }
  cmp -s "$work/first/$zip" "$work/second/$zip" || fail "$zip differs between two runs"

  listed=$(unzip -Z1 "$work/first/$zip" | LC_ALL=C sort)
  expected=$(expected_files "$hook" "$work/first/$zip")
  [ "$listed" = "$expected" ] || fail "$zip holds [$(echo $listed)], expected [$(echo $expected)]"
  [ "$(unzip -Z1 "$work/first/$zip")" = "$listed" ] || fail "$zip: names are not in sorted order"

  # "-rw-r--r--  3.0 unx  227840 b- defX 26-Dec-22 17:31 Kvarnel.exe"
  modes=$(zipinfo "$work/first/$zip" | awk 'NR > 2 && $1 ~ /^[-d]/ {print $1}' | sort -u)
  [ "$modes" = "-rw-r--r--" ] || fail "$zip: permissions $(echo $modes), expected -rw-r--r-- for all"
  times=$(zipinfo -T "$work/first/$zip" | awk 'NR > 2 && $1 ~ /^-/ {print $7}' | sort -u | wc -l)
  [ "$times" -eq 1 ] || fail "$zip: entries carry $times different times"
  extras=$(zipinfo -v "$work/first/$zip" | grep 'length of extra field' | grep -cv ' 0 bytes')
  [ "$extras" -eq 0 ] || fail "$zip: $extras entries carry extra attributes"

  unpacked=$work/unpacked-$tree
  mkdir -p "$unpacked"
  unzip -q "$work/first/$zip" -d "$unpacked" || { fail "$zip does not unpack"; continue; }
  for file in Kvarnel.exe "$hook" KvarnelCheck.exe; do
    cmp -s "$unpacked/$file" "build/$tree/bin/$file" ||
      fail "$zip: $file is not the file the $tree tests ran"
  done
  bash tests/binaries/check_binaries.sh "$objdump" "tests/binaries/reviewed/$reviewed" \
    "$unpacked/$hook" "$unpacked/Kvarnel.exe" "$unpacked/KvarnelCheck.exe" >/dev/null || fail "$zip: its binaries fail the import check"
  bash tests/binaries/check_sizes.sh tests/binaries/size_budgets.txt "$tree" "$unpacked/$hook" "$unpacked/Kvarnel.exe" \
    >/dev/null || fail "$zip: its binaries are over their budgets"

  for text in Kvarnel.example.ini LICENSE.txt README.txt examples/*.ini; do
    [ -f "$unpacked/$text" ] || continue
    bare=$(grep -c $'[^\r]$' "$unpacked/$text")
    [ "$bare" -eq 0 ] || fail "$zip: $text has $bare lines without a Windows line end"
  done
  cmp -s <(tr -d '\r' <"$unpacked/Kvarnel.example.ini") examples/starter.ini ||
    fail "$zip: Kvarnel.example.ini is not examples/starter.ini"
  [ ! -e "$unpacked/Kvarnel.ini" ] || fail "$zip holds a Kvarnel.ini, which would replace the user's own"
  long=$(tr -d '\r' <"$unpacked/README.txt" | awk 'length > 78 {print NR": "length}' | head -3)
  [ -z "$long" ] || fail "$zip: README.txt has lines longer than 78 characters (line: length) $(echo $long)"
  for example in examples/*.ini; do
    cmp -s <(tr -d '\r' <"$unpacked/$example") "$example" || fail "$zip: $example is not the example"
  done
  for picture in $(pictures_of "$work/first/$zip"); do
    cmp -s "$unpacked/$picture" "docs/$picture" || fail "$zip: $picture is not the gallery's picture"
  done
  check_settings_html "$zip" "$unpacked"
  grep -qF 'HKEY_CURRENT_USER\Software\Tarrik\Kvarnel' "$unpacked/README.txt" ||
    fail "$zip: README.txt does not name the registry key"
  grep -qF 'reg delete "HKCU\Software\Tarrik\Kvarnel" /f' "$unpacked/README.txt" ||
    fail "$zip: README.txt does not say how to delete the registry key"
  grep -q "^Kvarnel $version" "$unpacked/README.txt" || fail "$zip: README.txt does not name version $version"
  if grep -q '@[A-Z_]*@' "$unpacked/README.txt"; then fail "$zip: README.txt keeps a placeholder"; fi
  grep -q "The Kvarnel developers" "$unpacked/LICENSE.txt" || fail "$zip: LICENSE.txt is not the licence"
done

# The shipped example on the taskbars it is for, measured by the zip's own
# checker against the stand-in (the stage of the gallery: Xvfb, a prefix).
# Prints the checker's height warnings; the checker's exit code.
height_warnings() {
  local folder=$1 look=$2 file=$3 out
  kvarnel_stage_look "$look" || return 9
  kvarnel_stage_taskbar || return 9
  out=$KVARNEL_STAGE_RUN/height.out
  # Into a file: Wine's daemons may hold a pipe open.
  (cd "$folder" && wine ./KvarnelCheck.exe "$file" >"$out" 2>/dev/null)
  local status=$?
  wine "$KVARNEL_STAGE_BIN/screenshot.exe" --end >/dev/null 2>&1
  tr -d '\r' <"$out" | grep -F ': warning: the clock is '
  return $status
}
KVARNEL_STAGE_WHO=package
if source scripts/stage.sh && kvarnel_stage_open package-height >/dev/null; then
  trap 'kvarnel_stage_close; rm -rf "$work"' EXIT
  for tree in win32 win64; do
    unpacked=$work/unpacked-$tree
    [ -f "$unpacked/Kvarnel.example.ini" ] || continue
    for look in xp win10-dark; do
      warnings=$(height_warnings "$unpacked" "$look" Kvarnel.example.ini)
      status=$?
      [ "$status" -eq 0 ] && [ -z "$warnings" ] ||
        fail "$tree zip: Kvarnel.example.ini does not fit the $look taskbar (checker exit code $status): $warnings"
    done
  done
  cp examples/Kvarnel.ini "$work/unpacked-win32/main-example.ini"
  warnings=$(height_warnings "$work/unpacked-win32" xp main-example.ini)
  [ -n "$warnings" ] || fail "the checker measured no height on the XP look: the main example, 32 pixels tall, passed"
  kvarnel_stage_close
  trap 'rm -rf "$work"' EXIT
  kvarnel_remove_prefix "$root/build/package-height-prefix"
  rm -rf "$root/build/package-height-run"
else
  fail "no stage (Xvfb and a Wine prefix) to measure the example on"
fi

# Another checkout folder: the working files copied without the build
# trees. The copy has no history, so it gets the first run's time.
epoch=$(git log -1 --format=%ct)
copy=$work/elsewhere/Kvarnel
mkdir -p "$copy"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git --exclude=./demo-out -cf - . | tar -C "$copy" -xf -
if SOURCE_DATE_EPOCH=$epoch bash "$copy/scripts/package.sh" --out "$work/elsewhere-dist" >"$work/elsewhere.log" 2>&1; then
  for tree in win64 win32; do
    zip=Kvarnel-$version-$tree.zip
    cmp -s "$work/first/$zip" "$work/elsewhere-dist/$zip" || fail "$zip differs when made in another folder"
  done
else
  fail "package.sh in another folder failed:"; tail -n 30 "$work/elsewhere.log"
fi

# A file missing from the checkout stops the packaging loudly, and no zip
# of it is left behind.
rm -f "$copy/LICENSE"
if SOURCE_DATE_EPOCH=$epoch bash "$copy/scripts/package.sh" --out "$work/broken-dist" >"$work/broken.log" 2>&1; then
  fail "package.sh succeeded without LICENSE"
else
  grep -q "LICENSE is missing" "$work/broken.log" || fail "package.sh failed without saying why: $(tail -n 3 "$work/broken.log")"
fi
if ls "$work/broken-dist"/*.zip >/dev/null 2>&1; then fail "package.sh left zips behind after a failure"; fi

if [ $failed -eq 0 ]; then
  echo "ok: Kvarnel-$version-win64.zip and -win32.zip hold their files, are reproducible, and carry the tested binaries"
fi
exit $failed
