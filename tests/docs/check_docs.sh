#!/usr/bin/env bash
# The documentation shows only what the examples hold: every block that a
# line "From `examples/NAME`:" introduces in README.md and docs/*.md
# consists of lines of that file, in its order; every picture they show is
# one that scripts/gallery.sh makes, and it exists; docs/gallery holds
# nothing else; and the gallery's picture of every example exists. (Whether
# each example imports is the settings import's end-to-end test.) And
# docs/architecture.md gives the protocol's numbers as shared/protocol.h
# does and names every test the test command runs.
# Not -e: every check runs and says what failed; the exit code sums them up.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
failures=0
fail() { echo "docs: $*" >&2; failures=$((failures + 1)); }

made=$(bash scripts/gallery.sh --list) || { fail "scripts/gallery.sh --list failed"; made=""; }
is_made() { grep -qxF -- "$1" <<<"$made"; }

[ -f docs/settings.md ] || fail "docs/settings.md is missing"
for doc in README.md docs/*.md; do
  [ -f "$doc" ] || { fail "$doc is missing"; continue; }
  base=$(dirname "$doc")
  # Pictures: ![...](path), each a picture of the gallery.
  while IFS= read -r picture; do
    path=$(realpath -m --relative-to=. "$base/$picture")
    if [[ $path != docs/gallery/* ]] || ! is_made "${path#docs/gallery/}"; then
      fail "$doc shows $picture, which scripts/gallery.sh does not make"
    elif [ ! -f "$path" ]; then
      fail "$doc shows $picture, which does not exist (bash scripts/gallery.sh makes it)"
    fi
  done < <(grep -o '!\[[^]]*\]([^)]*)' "$doc" | sed 's/.*(\(.*\))/\1/')
  source_file="" in_block=0 block=()
  while IFS= read -r line; do
    if [ $in_block -eq 0 ]; then
      if [[ $line =~ ^From\ \`(examples/[^\`]+)\`:$ ]]; then source_file=${BASH_REMATCH[1]}; continue; fi
      if [ "$line" = '```' ] && [ -n "$source_file" ]; then in_block=1 block=(); continue; fi
      [ -n "$line" ] && source_file=""
    else
      if [ "$line" != '```' ]; then block+=("$line"); continue; fi
      in_block=0
      if [ ! -f "$source_file" ]; then fail "$doc quotes $source_file, which does not exist"; source_file=""; continue; fi
      # Each quoted line is found in the file after the one before it.
      at=0
      for quoted in "${block[@]}"; do
        found=$(tail -n "+$((at + 1))" "$source_file" | tr -d '\r' | grep -nxF -- "$quoted" | head -1 | cut -d: -f1)
        if [ -z "$found" ]; then
          fail "$doc quotes \"$quoted\" from $source_file, which has no such line there"
          break
        fi
        at=$((at + found))
      done
      [ ${#block[@]} -gt 0 ] || fail "$doc has an empty block from $source_file"
      source_file=""
    fi
  done <"$doc"
  [ $in_block -eq 0 ] || fail "$doc ends inside a block"
done

for picture in docs/gallery/*; do
  [ -e "$picture" ] || continue
  is_made "$(basename "$picture")" || fail "$picture is not made by scripts/gallery.sh: remove it or make it there"
done
while IFS= read -r picture; do
  [ -f "docs/gallery/$picture" ] || fail "scripts/gallery.sh makes $picture, which is not in docs/gallery (run it)"
done <<<"$made"

for example in examples/*.ini; do
  picture=docs/gallery/$(basename "$example" .ini).png
  [ -f "$picture" ] || fail "$example has no picture $picture (bash scripts/gallery.sh makes it)"
done

# docs/architecture.md: the numbers it gives the protocol's names, and its
# table of tests against every test the test command runs (the ctest tests
# of the three trees, which it builds first, and the fuzzers).
tests_run=$(mktemp)
for tree in native win64 win32; do
  if [ -f "build/$tree/CTestTestfile.cmake" ]; then
    ctest --test-dir "build/$tree" -N | sed -n 's/^ *Test *#[0-9]*: //p' >>"$tests_run"
  else
    fail "build/$tree is not configured, so its tests cannot be held to docs/architecture.md (cmake --preset $tree)"
  fi
done
cat tests/fuzz/CMakeLists.txt tests/fuzz/*.cmake 2>/dev/null | sed -n 's/^ *kvarnel_add_fuzzer(\([a-z0-9_]*\).*/\1/p' >>"$tests_run"
sort -u -o "$tests_run" "$tests_run"
architecture=$(python3 tests/docs/check_architecture.py . "$tests_run")
[ $? -eq 0 ] || { echo "$architecture" >&2; fail "docs/architecture.md does not match the code (above)"; }
rm -f "$tests_run"

if [ $failures -gt 0 ]; then
  echo "docs: FAILED ($failures)" >&2
  exit 1
fi
echo "docs: every quoted example and every picture is there, and docs/architecture.md matches the code"
