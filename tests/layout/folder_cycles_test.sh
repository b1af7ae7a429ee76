#!/usr/bin/env bash
# The folder cycle check on small trees of its own: a cycle of two and of
# three folders fails and names every include line of the cycle; arrows one
# way, includes inside a folder, system headers and the rooms under tests/
# pass.
#   folder_cycles_test.sh CHECK_SCRIPT
# Not -e: every case runs and says what failed; the exit code sums them up.
set -uo pipefail
check=${1:?usage: folder_cycles_test.sh CHECK_SCRIPT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Each case: a name | the expected exit code | the tree as "file:included
# header" pairs | lines the output must hold, separated by ";".
cases=(
  'two folders|1|a/x.cpp:b/y.h b/y.h:a/z.h|a, b include each other;a/x.cpp:1: #include "b/y.h";b/y.h:1: #include "a/z.h"'
  'three folders|1|a/x.cpp:b/y.h b/y.h:c/w.h c/w.h:a/z.h|a, b, c include each other;a -> b -> c -> a;c/w.h:1: #include "a/z.h"'
  'one way|0|a/x.cpp:b/y.h b/y.h:c/w.h a/z.h:c/w.h|no cycle'
  'inside one folder|0|a/x.cpp:a/z.h a/z.h:a/x.h|no cycle'
  'system and missing headers|0|a/x.cpp:windows.h a/x.cpp:gtest/gtest.h a/x.cpp:nowhere/n.h|no cycle'
  'tests/ rooms one way|0|tests/e2e/t.cpp:tests/win/k.h tests/win/k.cpp:shared/s.h tests/e2e/t.cpp:shared/s.h|3 rooms'
  'tests/ rooms in a cycle|1|tests/e2e/t.cpp:tests/win/k.h tests/win/k.h:tests/e2e/r.h|tests/e2e, tests/win include each other'
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name want tree expected_lines <<<"$entry"
  dir=$work/${name// /_}
  mkdir -p "$dir"
  for pair in $tree; do
    file=${pair%%:*} header=${pair#*:}
    mkdir -p "$dir/$(dirname "$file")"
    echo "#include \"$header\"" >>"$dir/$file"
    case $header in nowhere/*) ;; */*.h) mkdir -p "$dir/$(dirname "$header")"; touch "$dir/$header" ;; esac
  done
  out=$(python3 "$check" "$dir" 2>&1)
  rc=$?
  [ "$rc" = "$want" ] || { echo "FAIL $name: exit $rc, expected $want"; echo "$out"; failed=1; }
  IFS=';' read -r -a expected_all <<<"$expected_lines"
  for expected in "${expected_all[@]}"; do
    grep -qF -- "$expected" <<<"$out" || { echo "FAIL $name: no line \"$expected\" in:"; echo "$out"; failed=1; }
  done
done
[ $failed -eq 0 ] && echo "folder cycle check: all cases passed"
exit $failed
