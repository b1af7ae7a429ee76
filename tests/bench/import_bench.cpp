// The import's own work per settings file of 10, 100 and 1,000 clock rows,
// without the registry: reading, classifying and applying every line, and
// the rows at the end. bench.sh takes the slope over the rows. Google
// Benchmark; reports, asserts nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "settings_import/import_rules.h"
#include "settings_import/line_parser.h"
#include "settings_import/line_reader.h"
#include "tests/bench/settings_files.h"

using namespace kvarnel;

namespace {

int importRows(const std::string& bytes) {
  LineReader reader(memoryByteSource(bytes.data(), bytes.size()), LINE_BUFFER_BYTES);
  ImportState state;
  SettingsLine read;
  ImmediateWrite write;
  ClassifiedLine line;
  while (reader.next(read) == ReadResult::Line) {
    classifySettingsLine(read, line);
    if (!applyLine(state, line, write)) return -1;
  }
  return finishRows(state);
}

void BM_ImportRows(benchmark::State& state) {
  const std::string bytes = bench_files::settingsRows(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(importRows(bytes));
}

}  // namespace

BENCHMARK(BM_ImportRows)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
