#!/usr/bin/env bash
# The shipped binaries stay within their size budgets (bytes), which
# BUDGETS lists as "tree file bytes" lines (size_budgets.txt beside this
# script). A file that has no budget for the tree fails too.
#   check_sizes.sh BUDGETS TREE FILE [FILE ...]
# Not -e: every file is held to its budget and reported; the exit code sums
# them up.
set -uo pipefail
if [ $# -lt 3 ]; then
  echo "usage: check_sizes.sh BUDGETS TREE FILE [FILE ...]" >&2
  exit 2
fi
budgets=$1 tree=$2
shift 2
if [ ! -f "$budgets" ]; then echo "FAIL: no budget list $budgets"; exit 1; fi
failed=0
for file in "$@"; do
  name=$(basename "$file")
  budget=$(sed 's/#.*//' "$budgets" | awk -v tree="$tree" -v name="$name" '$1 == tree && $2 == name {print $3}')
  case $budget in
    '' | *[!0-9]*)
      echo "FAIL: $budgets holds no budget in bytes for $name in $tree"
      failed=1
      continue
      ;;
  esac
  if [ ! -f "$file" ]; then echo "FAIL: $file does not exist"; failed=1; continue; fi
  size=$(stat -c %s "$file")
  if [ "$size" -gt "$budget" ]; then
    echo "FAIL: $name is $size bytes, over its budget of $budget"
    failed=1
  else
    echo "ok: $name is $size bytes (budget $budget)"
  fi
done
exit $failed
