// The settings parser against libinih on the same bytes (our settings file
// read as an INI file) and on INI text of the same byte size, read from a
// file and from memory, and the font table over many distinct fonts. Google Benchmark; reports, asserts nothing.
#include <benchmark/benchmark.h>
#include <ini.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "settings_import/import_rules.h"
#include "settings_import/line_parser.h"
#include "settings_import/line_reader.h"
#include "tests/bench/settings_files.h"

using namespace kvarnel;

namespace {

constexpr int ROWS = 10000;

// A file in the temporary folder, removed at exit.
struct BenchFile {
  std::string path;
  std::string bytes;
  explicit BenchFile(const std::string& name, std::string content) : bytes(std::move(content)) {
    path = "/tmp/kvarnel-bench-" + std::to_string(getpid()) + "-" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  ~BenchFile() { std::remove(path.c_str()); }
};

const BenchFile& settingsFile() {
  static BenchFile file("rows.ini", bench_files::settingsRows(ROWS));
  return file;
}
const BenchFile& fontsFile() {
  static BenchFile file("fonts.ini", bench_files::distinctFonts(ROWS));
  return file;
}
const BenchFile& iniFile(const BenchFile& sameSizeAs) {
  static BenchFile rows("anchor-rows.ini", bench_files::iniOfSize(settingsFile().bytes.size()));
  static BenchFile fonts("anchor-fonts.ini", bench_files::iniOfSize(fontsFile().bytes.size()));
  return &sameSizeAs == &settingsFile() ? rows : fonts;
}

// What the import's parsing does with every line: read it as the import
// reads it, classify it, and look a font line's font up in the table.
std::size_t parseAll(ByteSource source) {
  LineReader reader(std::move(source), LINE_BUFFER_BYTES);
  FontTable fonts;
  SettingsLine read;
  ClassifiedLine line;
  std::size_t statements = 0;
  while (reader.next(read) == ReadResult::Line) {
    classifySettingsLine(read, line);
    if (line.kind == LineKind::Font) fonts.findOrAdd(line.value);
    statements += line.kind != LineKind::Blank;
  }
  return statements + fonts.size();
}

int countPair(void* user, const char*, const char*, const char*) {
  ++*static_cast<std::size_t*>(user);
  return 1;
}

void parseFile(benchmark::State& state, const BenchFile& file) {
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.path.c_str(), "rb");
    benchmark::DoNotOptimize(parseAll(fileByteSource(f)));
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * file.bytes.size()));
}

void inihFile(benchmark::State& state, const BenchFile& file) {
  for (auto _ : state) {
    std::size_t pairs = 0;
    ini_parse(file.path.c_str(), countPair, &pairs);
    benchmark::DoNotOptimize(pairs);
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * file.bytes.size()));
}

void BM_ParseSettingsFile(benchmark::State& state) { parseFile(state, settingsFile()); }
void BM_InihFile(benchmark::State& state) { inihFile(state, iniFile(settingsFile())); }
// libinih on our own settings file: the same bytes, read as an INI file
// (lines without "=" are its errors, which it reports and reads past).
void BM_InihSameBytesFile(benchmark::State& state) { inihFile(state, settingsFile()); }

void BM_ParseSettingsMemory(benchmark::State& state) {
  const std::string& bytes = settingsFile().bytes;
  for (auto _ : state) benchmark::DoNotOptimize(parseAll(memoryByteSource(bytes.data(), bytes.size())));
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * bytes.size()));
}
void BM_InihMemory(benchmark::State& state) {
  const std::string& bytes = iniFile(settingsFile()).bytes;
  for (auto _ : state) {
    std::size_t pairs = 0;
    ini_parse_string(bytes.c_str(), countPair, &pairs);
    benchmark::DoNotOptimize(pairs);
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * bytes.size()));
}

void BM_ParseDistinctFontsFile(benchmark::State& state) { parseFile(state, fontsFile()); }
void BM_InihFontsSizeFile(benchmark::State& state) { inihFile(state, iniFile(fontsFile())); }

}  // namespace

BENCHMARK(BM_ParseSettingsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InihFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InihSameBytesFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSettingsMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InihMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDistinctFontsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InihFontsSizeFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
