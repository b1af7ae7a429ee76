#!/usr/bin/env bash
# Builds the shipped binaries of both Windows trees and writes the two
# packages a user downloads:
#   dist/Kvarnel-<version>-win64.zip  Kvarnel.exe, Kvarnel7.dll, KvarnelCheck.exe
#   dist/Kvarnel-<version>-win32.zip  Kvarnel.exe, KvarnelXP.dll, KvarnelCheck.exe
# each with the example Kvarnel.example.ini (examples/starter.ini, which a
# first start copies to Kvarnel.ini: unpacking a new version over the old
# folder never replaces the user's own file), README.txt, LICENSE.txt, the settings
# reference settings.html (made from docs/settings.md, without its
# developers' parts) with the gallery's pictures it shows under gallery/, and
# every example file under examples/.
# The zips are reproducible: the binaries carry no time stamp and no build
# path, and the zip has sorted names, one fixed time (the last commit's, in
# UTC, or SOURCE_DATE_EPOCH), fixed permissions and no extra attributes.
# Before zipping, the binaries must pass the import check and the size
# budgets. Any error stops the script with a message and a non-zero exit.
#   package.sh [--out DIR]   (default: dist)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

out=$root/dist
if [ "${1:-}" = "--out" ]; then
  [ $# -ge 2 ] || { echo "package: --out needs a folder" >&2; exit 2; }
  out=$(realpath -m "$2")
  shift 2
fi
[ $# -eq 0 ] || { echo "usage: package.sh [--out DIR]" >&2; exit 2; }

fail() { echo "package: $*" >&2; exit 1; }
trap 'status=$?; [ $status -eq 0 ] || echo "package: FAILED (exit $status)" >&2' EXIT

for tool in zip cmake; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/setup.sh installs it)"
done
# Debian's Python, which has python3-markdown; another python3 may come
# first on PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import markdown' 2>/dev/null || fail "python3-markdown is missing (bash scripts/setup.sh installs it)"

# The binaries, by tree: the program, the hook library and the settings
# checker.
binaries_of() {
  case $1 in
    win64) echo Kvarnel.exe Kvarnel7.dll KvarnelCheck.exe ;;
    win32) echo Kvarnel.exe KvarnelXP.dll KvarnelCheck.exe ;;
  esac
}
# The other files of every package: "name in the zip|file in the checkout".
# Text files get Windows line ends, so that Notepad shows them as lines.
text_files() {
  echo "Kvarnel.example.ini|examples/starter.ini"
  echo "LICENSE.txt|LICENSE"
  echo "README.txt|packaging/README.txt"
  local example
  for example in examples/*.ini; do echo "examples/$(basename "$example")|$example"; done
}

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
[ -n "$epoch" ] || fail "no commit to take the files' time from; set SOURCE_DATE_EPOCH"

stage_root=$(mktemp -d)
trap 'status=$?; rm -rf "$stage_root"; [ $status -eq 0 ] || echo "package: FAILED (exit $status)" >&2' EXIT

version=""
for tree in win64 win32; do
  if [ ! -f "build/$tree/CMakeCache.txt" ]; then
    echo "== configure $tree"
    cmake --preset "$tree" >/dev/null || fail "configuring build/$tree failed"
  fi
  echo "== build the shipped binaries of $tree"
  cmake --build "build/$tree" --target Kvarnel || fail "building the shipped binaries of $tree failed"

  tree_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "build/$tree/CMakeCache.txt")
  [ -n "$tree_version" ] || fail "build/$tree/CMakeCache.txt names no project version"
  [ -z "$version" ] || [ "$version" = "$tree_version" ] || fail "the trees disagree on the version"
  version=$tree_version

  bin=build/$tree/bin
  read -r program hook checker <<<"$(binaries_of "$tree")"
  if [ "$tree" = win64 ]; then
    objdump=x86_64-w64-mingw32-objdump reviewed=win7-sp1
  else
    objdump=i686-w64-mingw32-objdump reviewed=xp-sp3
  fi
  bash tests/binaries/check_binaries.sh "$objdump" "tests/binaries/reviewed/$reviewed" "$bin/$hook" "$bin/$program" \
    "$bin/$checker" || fail "the $tree binaries fail the import check"
  bash tests/binaries/check_sizes.sh tests/binaries/size_budgets.txt "$tree" "$bin/$hook" "$bin/$program" ||
    fail "the $tree binaries are over their size budgets"

  stage=$stage_root/$tree
  mkdir -p "$stage"
  for file in $(binaries_of "$tree"); do
    cp "$bin/$file" "$stage/$file"
  done
  while IFS='|' read -r name source; do
    [ -f "$source" ] || fail "$source is missing"
    mkdir -p "$(dirname "$stage/$name")"
    sed -e 's/\r$//' -e 's/$/\r/' "$source" >"$stage/$name"
  done <<<"$(text_files)"
  sed -i -e "s/@VERSION@/$version/g" "$stage/README.txt"
  # The settings reference for a web browser, and the pictures it shows.
  [ -f docs/settings.md ] || fail "docs/settings.md is missing"
  "$python" scripts/settings_html.py docs/settings.md >"$stage/settings.html" ||
    fail "making settings.html from docs/settings.md failed"
  for picture in $(grep -o 'src="gallery/[^"]*"' "$stage/settings.html" | sed 's/^src="//; s/"$//' | LC_ALL=C sort -u); do
    [ -f "docs/$picture" ] || fail "docs/$picture is missing (bash scripts/gallery.sh makes it)"
    mkdir -p "$stage/gallery"
    cp "docs/$picture" "$stage/$picture"
  done
done

mkdir -p "$out"
for tree in win64 win32; do
  stage=$stage_root/$tree
  zipfile=$out/Kvarnel-$version-$tree.zip
  rm -f "$zipfile"
  find "$stage" -type f -exec chmod 0644 {} +
  find "$stage" -exec touch -h -d "@$epoch" {} +
  # zip stores local times: in UTC they are the same on every machine. No
  # entries for the folders (-D): unpacking makes them.
  names=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  (cd "$stage" && TZ=UTC zip -q -X -D -9 "$zipfile" $names) || fail "writing $zipfile failed"
  echo "package: $zipfile ($(stat -c %s "$zipfile") bytes)"
done
