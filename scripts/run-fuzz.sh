#!/usr/bin/env bash
# Builds the fuzz tree (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzzer for a bounded time over a
# working copy of its seed corpus. Exits non-zero when a fuzzer finds a crash,
# a leak or a sanitizer report, or when the build fails.
#   run-fuzz.sh [seconds per target]   (default 60, or KVARNEL_FUZZ_SECONDS)
# Not -e: every fuzzer runs to its end and each verdict is printed, also
# after another one has failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

seconds=${1:-${KVARNEL_FUZZ_SECONDS:-60}}
tree=build/fuzz

if [ ! -f "$tree/CMakeCache.txt" ]; then
  cmake --preset fuzz >"$tree.configure.log" 2>&1 || { cat "$tree.configure.log"; exit 1; }
  rm -f "$tree.configure.log"
fi
cmake --build "$tree" -j "$(nproc)" || exit 1

shopt -s nullglob
targets=("$tree"/bin/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz targets in $tree/bin" >&2
  exit 1
fi

# ASan keeps 256 MB of freed memory by default to catch late uses; with
# inputs this small a short quarantine catches the same and keeps the
# fuzzer fast and small.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=10}

# The fuzzers run side by side, each on a core of its own, for the same time
# each as one after the other; their verdicts are read in order afterwards.
names=()
pids=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  seeds=tests/fuzz/corpus/${name%_fuzz}
  work=$tree/corpus/$name
  artifacts=$tree/artifacts/$name/
  mkdir -p "$work" "$artifacts"
  # The seed corpus in the tree stays as it is; findings go to the copy.
  if [ -d "$seeds" ]; then cp -f "$seeds"/* "$work"/ 2>/dev/null || true; fi
  # Settings files and registry values are small: inputs of a few KB reach
  # every path (the line buffers are small in the fuzz targets), and a fixed
  # limit keeps a big seed from raising it.
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -max_len=4096 -artifact_prefix="$artifacts")
  dict=tests/fuzz/$name.dict
  [ -f "$dict" ] && args+=(-dict="$dict")
  echo "== fuzz $name for ${seconds}s"
  "$target" "${args[@]}" "$work" </dev/null >"$tree/$name.log" 2>&1 &
  names+=("$name")
  pids+=("$!")
done

status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log=$tree/$name.log
  rc=0
  wait "${pids[$i]}" || rc=$?
  if [ $rc -ne 0 ]; then
    echo "run-fuzz: $name failed (exit $rc); last lines of $log:" >&2
    tail -n 40 "$log" >&2
    status=1
  else
    echo "== $name"
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+.*DONE)' "$log" || tail -n 3 "$log"
  fi
done
exit $status
