#!/usr/bin/env bash
# The documentation shows only what the examples hold: every block that a
# line "From `examples/NAME`:" introduces in docs/settings.md and README.md
# consists of lines of that file, in its order; every picture they show
# exists, and so does the gallery's picture of every example. (Whether each
# example imports is the settings import's end-to-end test.)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
failures=0
fail() { echo "docs: $*" >&2; failures=$((failures + 1)); }

for doc in docs/settings.md README.md; do
  [ -f "$doc" ] || { fail "$doc is missing"; continue; }
  base=$(dirname "$doc")
  # Pictures: ![...](path)
  while IFS= read -r picture; do
    [ -f "$base/$picture" ] || fail "$doc shows $picture, which does not exist"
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

for example in examples/*.ini; do
  picture=docs/gallery/$(basename "$example" .ini).png
  [ -f "$picture" ] || fail "$example has no picture $picture (bash scripts/gallery.sh makes it)"
done

if [ $failures -gt 0 ]; then
  echo "docs: FAILED ($failures)" >&2
  exit 1
fi
echo "docs: every quoted example and every picture is there"
