// The clock's formatter against the runtime's wcsftime for the same text:
// a long date and time with seconds from the runtime's names, the same with
// the built-in English names, and HH:mm. Google Benchmark; reports, asserts
// nothing.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

#include "clock_render/line_format.h"
#include "settings_import/line_parser.h"

using namespace kvarnel;

namespace {

// The stored format of a clock-line text, as the import stores it.
std::u16string stored(const char16_t* text) { return convertLineFormat(text); }

const std::tm& sampleTime() {
  static std::tm time = [] {
    std::tm t{};
    t.tm_year = 126; t.tm_mon = 11; t.tm_mday = 22; t.tm_hour = 17; t.tm_min = 58; t.tm_sec = 7;
    t.tm_wday = 2; t.tm_yday = 355;
    return t;
  }();
  return time;
}

// As the clock expands a line: the runtime's names made once at the load,
// the text written into the line's own string.
void expand(benchmark::State& state, const std::u16string& format) {
  static const std::vector<std::u16string> none;
  static const RuntimeNames runtime = [] {
    RuntimeNames made;
    makeRuntimeNames(made);
    return made;
  }();
  NameLists names{none, none, none, none, &runtime};
  bool redraw = false;
  std::u16string text;
  for (auto _ : state) {
    expandFormat(format, sampleTime(), 0, names, redraw, text);
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
}

// The runtime's text for the same fields, into a buffer as the formatter's
// own fields are.
void runtime(benchmark::State& state, const wchar_t* conversion) {
  wchar_t buffer[100];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::wcsftime(buffer, 100, conversion, &sampleTime()));
    benchmark::ClobberMemory();
  }
}

void BM_FormatLongRuntime(benchmark::State& state) { expand(state, stored(u"dddd d MMMM yyyy HH:mm:ss")); }
void BM_FormatLongEnglish(benchmark::State& state) { expand(state, stored(u"ddde d MMME yyyy HH:mm:ss")); }
void BM_FormatShort(benchmark::State& state) { expand(state, stored(u"HH:mm")); }

void BM_WcsftimeLong(benchmark::State& state) { runtime(state, L"%A %d %B %Y %H:%M:%S"); }
void BM_WcsftimeShort(benchmark::State& state) { runtime(state, L"%H:%M"); }

}  // namespace

BENCHMARK(BM_FormatLongRuntime);
BENCHMARK(BM_FormatLongEnglish);
BENCHMARK(BM_WcsftimeLong);
BENCHMARK(BM_FormatShort);
BENCHMARK(BM_WcsftimeShort);
BENCHMARK_MAIN();
