#!/usr/bin/env bash
# Builds the 64-bit tree and runs the benchmarks under Wine, each in a fresh
# prefix on a private display. They print what they measure.
#   bench.sh [seconds of clock ticks] [rows of the long clock]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if [ ! -f build/win64/CMakeCache.txt ]; then cmake --preset win64 >/dev/null || exit 1; fi
cmake --build build/win64 --target clock_tick_bench clock_paint_bench >/dev/null || exit 1
bin=build/win64/bin
echo "== clock ticks"
bash scripts/wine-run.sh --prefix build/win64/wine/clock_tick_bench "$bin/clock_tick_bench.exe" "${1:-20}"
echo "== long clock"
bash scripts/wine-run.sh --prefix build/win64/wine/clock_paint_bench "$bin/clock_paint_bench.exe" "${2:-1000}"
