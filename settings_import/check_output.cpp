#include "settings_import/check_output.h"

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

}  // namespace kvarnel
