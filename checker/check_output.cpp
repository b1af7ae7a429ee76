/*
 * Supplies the checker's output, file lookup and entry point from the C library and POSIX stat;
 * main drops the program's name and returns runChecker's result as the exit code.
 */
#include "checker/check_output.h"

#include <sys/stat.h>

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

FileFacts lookAtFile(const std::string& name) {
  FileFacts facts;
  struct stat found {};
  // Whatever makes stat fail, found stays false and size 0, so a name below an unsearchable folder
  // looks the same as a missing one.
  if (stat(name.c_str(), &found) != 0) return facts;
  facts.found = true;
  facts.folder = S_ISDIR(found.st_mode);
  facts.size = static_cast<unsigned long long>(found.st_size);
  return facts;
}

}  // namespace kvarnel

int main(int argc, char** argv) { return kvarnel::runChecker(std::vector<std::string>(argv + 1, argv + argc)); }
