// Where the settings checker writes and how it was started: standard output
// as UTF-8 natively; on Windows a console gets the text as UTF-16 (so that
// Cyrillic and umlauts show right whatever the console's code page is), a
// pipe or file gets UTF-8 with CR LF line ends.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kvarnel {

// Writes UTF-8 text with "\n" line ends to standard output at once.
void writeOutput(const std::string& text);

// True when the program has a console of its own that closes when it ends:
// started from Explorer by a double click rather than from a prompt.
bool startedWithOwnConsole();

// The settings file that a double click checks: Kvarnel.ini in the folder
// of the program.
std::string fileBesideProgram();

// Waits until Enter is pressed (or input ends).
void waitForEnter();

// The program's name in its usage text.
const char* programName();

// What the file system says of a name before it is opened.
struct FileFacts {
  bool found = false;
  bool folder = false;
  unsigned long long size = 0;
};
FileFacts lookAtFile(const std::string& name);

// Opens a file named in UTF-8 for reading bytes; null when it cannot be.
std::FILE* openForReading(const std::string& name);

// The checker itself, with its arguments in UTF-8 (without the program's
// name); the exit code. Each platform's entry point calls it.
int runChecker(const std::vector<std::string>& arguments);

}  // namespace kvarnel
