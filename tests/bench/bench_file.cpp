// Writes a generated settings file to standard output, for the benchmarks
// that time whole programs reading one.
//   bench_file ROWS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/bench/settings_files.h"

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string text = bench_files::settingsRows(rows);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
