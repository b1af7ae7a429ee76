#!/usr/bin/env bash
# Builds the three trees and runs every test: the portable core natively with
# sanitizers, the Windows programs of both builds under Wine (each test
# program in its own Wine prefix and on its own Xvfb display), the shipped
# binaries' import, size and resource checks, the packages, the documentation's
# quoted examples and pictures, and the fuzzers
# for a bounded time. Ends with "tests: N passed, M failed" and a non-zero
# exit code when anything failed; a tree that does not build counts as one
# failed test, and its tests are not run.
# Warnings are errors, as in the presets and in CI; KVARNEL_WERROR=OFF builds
# with warnings only (for a look at a work in progress, never for a landing).
# Not -e: a failure is counted and the next tree or check runs, so that
# one run reports everything.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

passed=0
failed=0
elapsed() { echo "$((SECONDS / 60)) min $((SECONDS % 60)) s"; }
finish() {
  echo
  echo "(took $(elapsed))"
  echo "tests: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}

if ! bash scripts/setup.sh; then
  echo "test: setup failed"
  failed=$((failed + 1))
  finish
fi

werror=ON
case "${KVARNEL_WERROR:-}" in
  OFF | off | 0 | false) werror=OFF ;;
esac

jobs=$(nproc)
mkdir -p build/logs
built=""
for preset in native win64 win32; do
  echo "== build $preset (warnings as errors: $werror, at $(elapsed))"
  # Configured every time, so that the warnings option always holds.
  if ! cmake --preset "$preset" -DKVARNEL_WERROR="$werror" >"build/logs/$preset-configure.log" 2>&1; then
    cat "build/logs/$preset-configure.log"
    echo "test: configuring $preset failed"
    failed=$((failed + 1))
    continue
  fi
  if ! cmake --build "build/$preset" -j "$jobs"; then
    echo "test: building $preset failed"
    failed=$((failed + 1))
    continue
  fi
  built="$built $preset"
done
is_built() { case " $built " in *" $1 "*) return 0 ;; esac; return 1; }

count_ctest() {
  # ctest ends with "N% tests passed, F tests failed out of T".
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
  bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  total=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# The fuzzers build their own tree and run for a fixed time each, computing
# on a core apiece while the Windows tests mostly wait for Wine: they run
# beside everything else, and their verdict is taken at the end.
echo "== fuzz (in the background, its output at the end)"
bash scripts/run-fuzz.sh >build/logs/fuzz.log 2>&1 &
fuzz_pid=$!

# Native first (fast); the two Windows trees run side by side.
if is_built native; then
  echo "== test native (at $(elapsed))"
  ctest --test-dir build/native -j "$jobs" --output-on-failure 2>&1 | tee build/logs/native.log
  count_ctest build/logs/native.log
fi

# The prepared Wine prefix is made once, before any test program waits for
# it. On a fresh clone, test programs that had all waited for it and then
# started at the same moment now and then lost Wine's own loader at their
# exit (killed or crashed after every test had passed).
if is_built win64 || is_built win32; then
  echo "== prepare the Wine prefix (at $(elapsed))"
  if ! (source scripts/wine-env.sh && kvarnel_ensure_template); then
    echo "test: the Wine prefix could not be made"
    failed=$((failed + 1))
  fi
fi

# The package check builds the shipped binaries again in copies of the tree
# (to see the zips come out the same) and only reads the trees built here:
# it computes while the Windows tests mostly wait, so it runs beside them.
packages_pid=""
if is_built win64 && is_built win32; then
  echo "== packages (in the background, at $(elapsed))"
  bash tests/package/check_packages.sh >build/logs/packages.log 2>&1 &
  packages_pid=$!
fi

windows=""
for preset in win64 win32; do
  is_built "$preset" || continue
  ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure >"build/logs/$preset.log" 2>&1 &
  eval "pid_$preset=$!"
  windows="$windows $preset"
done
for preset in $windows; do
  eval "wait \$pid_$preset"
  echo "== test $preset (at $(elapsed))"
  cat "build/logs/$preset.log"
  count_ctest "build/logs/$preset.log"
done

if [ -n "$packages_pid" ]; then
  echo "== packages (at $(elapsed))"
  packages_ok=0
  wait "$packages_pid" && packages_ok=1
  cat build/logs/packages.log
  if [ $packages_ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
fi

echo "== docs (at $(elapsed))"
if bash tests/docs/check_docs.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

# Run through bash like the other checks: a lost run bit must not skip the
# fuzzers in silence, and a missing script counts as a failure.
echo "== fuzz (at $(elapsed))"
fuzz_ok=0
wait "$fuzz_pid" && fuzz_ok=1
cat build/logs/fuzz.log
if [ $fuzz_ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

finish
