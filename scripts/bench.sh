#!/usr/bin/env bash
# Builds what the benchmarks need and runs them: the portable core natively
# (Release, Google Benchmark), whole programs natively, and the Windows
# programs under Wine (a timing harness of ours, each in a fresh prefix on a
# private display). Every figure is taken pinned to one core (the wineserver
# is started under the same mask), its pairs interleaved and repeated;
# bench_report.py gives the median of the paired ratios and their spread.
# Writes bench/results.tsv and bench/results.md; the raw outputs stay in
# build/bench/out. Benchmarks report; they assert nothing.
#   bench.sh [seconds of clock ticks (60)]
#   KVARNEL_BENCH_CORE=N picks the core (default: the last one; the CPU
#   figure's second side runs on the core below it)
# Not -e: each step is checked by hand and stops the run with `|| exit 1`;
# -e would also stop at a grep or a test whose "no" is an answer.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-60}
out=build/bench/out
jobs=$(nproc)
core=${KVARNEL_BENCH_CORE:-$((jobs - 1))}
pin=(taskset -c "$core")
repetitions=15

bash scripts/setup.sh >/dev/null || exit 1
for preset in bench checker win64 win32; do
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then cmake --preset "$preset" >/dev/null || exit 1; fi
done
cmake --build build/bench -j "$jobs" --target parse_bench format_bench import_bench bench_file inih_read >/dev/null || exit 1
cmake --build build/checker -j "$jobs" --target kvarnel-check >/dev/null || exit 1
cmake --build build/win64 -j "$jobs" --target Kvarnel standin_taskbar msg_spy \
  clock_tick_bench clock_paint_bench import_rows_bench message_cost_bench >/dev/null || exit 1
cmake --build build/win32 -j "$jobs" --target Kvarnel >/dev/null || exit 1
rm -rf "$out"
mkdir -p "$out" bench

# One block per figure or group of figures; each writes its raw output
# into $out for bench_report.py.

echo "== native (Google Benchmark, core $core)"
for b in parse_bench format_bench import_bench; do
  "${pin[@]}" "build/bench/bin/$b" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$out/$b.json" --benchmark_out_format=json >/dev/null || exit 1
done

echo "== the checker against a libinih program, whole processes"
build/bench/bin/bench_file 1000 >"$out/checker-1000-rows.ini" || exit 1
"${pin[@]}" python3 scripts/bench_processes.py "$repetitions" \
  -- build/checker/bin/kvarnel-check "$out/checker-1000-rows.ini" \
  -- build/bench/bin/inih_read "$out/checker-1000-rows.ini" >"$out/checker_vs_inih.txt" || exit 1

# The binaries as the user gets them: stripped copies of the 64-bit build,
# so that the memory the takeover adds is that of the shipped library.
stripped=$out/win64-stripped
mkdir -p "$stripped"
for f in build/win64/bin/*.exe build/win64/bin/*.dll; do
  x86_64-w64-mingw32-strip --strip-all -o "$stripped/$(basename "$f")" "$f" || exit 1
done

echo "== under Wine (core $core)"
"${pin[@]}" bash scripts/wine-run.sh --prefix build/win64/wine/import_rows_bench \
  build/win64/bin/import_rows_bench.exe >"$out/import_rows_wine.txt" 2>&1 || exit 1
"${pin[@]}" bash scripts/wine-run.sh --prefix build/win64/wine/clock_paint_bench \
  build/win64/bin/clock_paint_bench.exe 1000 >"$out/clock_paint.txt" 2>&1 || exit 1
echo "   clock ticks for $seconds s"
"${pin[@]}" bash scripts/wine-run.sh --prefix build/win64/wine/clock_tick_bench \
  "$stripped/clock_tick_bench.exe" "$seconds" >"$out/clock_tick.txt" 2>&1 || exit 1

echo "   a message to the taskbar with and without Kvarnel, $repetitions rounds"
"${pin[@]}" bash scripts/wine-run.sh --prefix build/win64/wine/message_cost_bench \
  build/win64/bin/message_cost_bench.exe "$repetitions" >"$out/message_cost.txt" 2>&1 || exit 1

# Two stand-ins side by side on two cores of their own (bench_cpu.sh pins
# them), windows of SECONDS / 5.
echo "   CPU time with seconds shown, $repetitions windows of $((seconds / 5)) s, refresh off, then on"
bash scripts/bench_cpu.sh "$repetitions" $((seconds / 5)) >"$out/taskbar_cpu.txt" 2>&1 || exit 1
bash scripts/bench_cpu.sh "$repetitions" $((seconds / 5)) --refresh >"$out/taskbar_cpu_refreshing.txt" 2>&1 || exit 1
echo "   CPU time of Kvarnel's own clock window over Windows 11's taskbar, $repetitions windows of $((seconds / 5)) s"
bash scripts/bench_cpu.sh "$repetitions" $((seconds / 5)) --overlay >"$out/overlay_cpu.txt" 2>&1 || exit 1

# The taskbar's cost of a hostile but accepted settings file: memory growth
# and size-query time (its own block: hostile_clock_bench).
hostile_clock() {
  cmake --build build/win64 -j "$jobs" --target hostile_clock_bench >/dev/null || return 1
  echo "   a hostile settings file"
  "${pin[@]}" bash scripts/wine-run.sh --prefix build/win64/wine/hostile_clock_bench \
    build/win64/bin/hostile_clock_bench.exe 200 >"$out/hostile_clock.txt" 2>&1
}
hostile_clock || exit 1

# Edit, save, see: from a saved Kvarnel.ini to the changed clock on the
# screen, over 20 saves (its own block: reload_latency_bench).
reload_latency() {
  cmake --build build/win64 -j "$jobs" --target reload_latency_bench >/dev/null || return 1
  echo "   reloads of 20 saves"
  "${pin[@]}" bash scripts/wine-run.sh --prefix build/win64/wine/reload_latency_bench \
    build/win64/bin/reload_latency_bench.exe 20 >"$out/reload_latency.txt" 2>&1
}
reload_latency || exit 1

python3 scripts/bench_report.py "$out" bench "$seconds" || exit 1
cat bench/results.md
