#!/usr/bin/env bash
# Builds what the benchmarks need and runs them: the portable core natively
# (Release, Google Benchmark) and the Windows programs under Wine (a timing
# harness of ours, each in a fresh prefix on a private display). Writes
# bench/results.tsv and bench/results.md; the raw outputs stay in
# build/bench/out. Benchmarks report; they assert nothing.
#   bench.sh [seconds of clock ticks (60)]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-60}
out=build/bench/out
jobs=$(nproc)

bash scripts/setup.sh >/dev/null || exit 1
for preset in bench win64 win32; do
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then cmake --preset "$preset" >/dev/null || exit 1; fi
done
cmake --build build/bench -j "$jobs" --target parse_bench format_bench import_bench >/dev/null || exit 1
cmake --build build/win64 -j "$jobs" --target Kvarnel standin_taskbar msg_spy \
  clock_tick_bench clock_paint_bench import_rows_bench >/dev/null || exit 1
cmake --build build/win32 -j "$jobs" --target Kvarnel >/dev/null || exit 1
rm -rf "$out"
mkdir -p "$out" bench

echo "== native (Google Benchmark)"
for b in parse_bench format_bench import_bench; do
  "build/bench/bin/$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$b.json" --benchmark_out_format=json >/dev/null || exit 1
done

# The binaries as the user gets them: stripped copies of the 64-bit build,
# so that the memory the takeover adds is that of the shipped library.
stripped=$out/win64-stripped
mkdir -p "$stripped"
for f in build/win64/bin/*.exe build/win64/bin/*.dll; do
  x86_64-w64-mingw32-strip --strip-all -o "$stripped/$(basename "$f")" "$f" || exit 1
done

echo "== under Wine"
bash scripts/wine-run.sh --prefix build/win64/wine/import_rows_bench \
  build/win64/bin/import_rows_bench.exe >"$out/import_rows_wine.txt" 2>&1 || exit 1
bash scripts/wine-run.sh --prefix build/win64/wine/clock_paint_bench \
  build/win64/bin/clock_paint_bench.exe 1000 >"$out/clock_paint.txt" 2>&1 || exit 1
echo "   clock ticks for $seconds s"
bash scripts/wine-run.sh --prefix build/win64/wine/clock_tick_bench \
  "$stripped/clock_tick_bench.exe" "$seconds" >"$out/clock_tick.txt" 2>&1 || exit 1

# The taskbar's cost of a hostile but accepted settings file: memory growth
# and size-query time (its own block: hostile_clock_bench).
hostile_clock() {
  cmake --build build/win64 -j "$jobs" --target hostile_clock_bench >/dev/null || return 1
  echo "   a hostile settings file"
  bash scripts/wine-run.sh --prefix build/win64/wine/hostile_clock_bench \
    build/win64/bin/hostile_clock_bench.exe 200 >"$out/hostile_clock.txt" 2>&1
}
hostile_clock || exit 1

python3 scripts/bench_report.py "$out" bench || exit 1
cat bench/results.md
