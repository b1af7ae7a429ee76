#include "checker/check_output.h"

#include <cstdio>

namespace kvarnel {

void writeOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// A terminal outlives the checker natively; nothing is started by a click.
bool startedWithOwnConsole() { return false; }

std::string fileBesideProgram() { return "Kvarnel.ini"; }

void waitForEnter() {}

const char* programName() { return "kvarnel-check"; }

std::FILE* openForReading(const std::string& name) { return std::fopen(name.c_str(), "rb"); }

}  // namespace kvarnel

int main(int argc, char** argv) { return kvarnel::runChecker(std::vector<std::string>(argv + 1, argv + argc)); }

namespace kvarnel {

}  // namespace kvarnel
