#!/usr/bin/env bash
# Builds the three trees and runs every test: the portable core natively with
# sanitizers, the Windows programs of both builds under Wine (each test
# program in its own Wine prefix and on its own Xvfb display), the binaries'
# import/export check, and the fuzzers for a bounded time.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh || exit 1

jobs=$(nproc)
for preset in native win64 win32; do
  echo "== build $preset"
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" >"build-$preset-configure.log" 2>&1 || {
      cat "build-$preset-configure.log"; exit 1; }
    rm -f "build-$preset-configure.log"
  fi
  cmake --build "build/$preset" -j "$jobs" || exit 1
done

passed=0
failed=0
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

status=0
mkdir -p build/logs
# Native first (fast); the two Windows trees run side by side.
echo "== test native"
ctest --test-dir build/native -j "$jobs" --output-on-failure 2>&1 | tee build/logs/native.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count_ctest build/logs/native.log

for preset in win64 win32; do
  ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure >"build/logs/$preset.log" 2>&1 &
  eval "pid_$preset=$!"
done
for preset in win64 win32; do
  eval "wait \$pid_$preset" || status=1
  echo "== test $preset"
  cat "build/logs/$preset.log"
  count_ctest "build/logs/$preset.log"
done

if [ -x scripts/run-fuzz.sh ]; then
  echo "== fuzz"
  if scripts/run-fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
fi

echo
echo "tests: $passed passed, $failed failed"
exit $status
