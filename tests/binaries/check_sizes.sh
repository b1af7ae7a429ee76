#!/usr/bin/env bash
# The shipped binaries stay within their size budgets (bytes): every
# kilobyte of the hook library is loaded into Explorer.
#   check_sizes.sh FILE BUDGET [FILE BUDGET ...]
set -uo pipefail
if [ $# -lt 2 ] || [ $(($# % 2)) -ne 0 ]; then
  echo "usage: check_sizes.sh FILE BUDGET [FILE BUDGET ...]" >&2
  exit 2
fi
failed=0
while [ $# -gt 0 ]; do
  file=$1 budget=$2
  shift 2
  if [ ! -f "$file" ]; then echo "FAIL: $file does not exist"; failed=1; continue; fi
  size=$(stat -c %s "$file")
  if [ "$size" -gt "$budget" ]; then
    echo "FAIL: $(basename "$file") is $size bytes, over its budget of $budget"
    failed=1
  else
    echo "ok: $(basename "$file") is $size bytes (budget $budget)"
  fi
done
exit $failed
