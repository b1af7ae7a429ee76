// The words of every message box the program shows: a first line that says
// what went wrong, then plain sentences on why and what to do. One home, so
// that the documentation's list of boxes has one source to follow. UTF-8;
// portable.
#pragma once

#include <string>

namespace kvarnel {

constexpr char ERROR_CAPTION[] = "Error";
// Boxes that are no error of the program's own: they name it, so that a box
// at logon from the Startup folder says who is speaking.
constexpr char KVARNEL_CAPTION[] = "Kvarnel";

constexpr char ALREADY_RUNNING_TEXT[] =
    "Stop Kvarnel?\nKvarnel is already running. Yes ends it, and Windows shows its own clock again; No leaves it "
    "running.";
constexpr char ALREADY_RUNNING_CAPTION[] = "Already running!";
// Another start holds the single-instance rule but has shown no window for
// 5 seconds: it is starting, or its box at the start is up.
constexpr char ANOTHER_STARTING_TEXT[] =
    "Another Kvarnel is starting or is asking whether to stop; try again in a moment";

// Explorer's clock window was not found.
std::string clockNotFoundText();

// The hook library's report of a failure stage.
std::string hookFailureText(int stage);

// Windows refused the controller's hidden window (or its class).
std::string controllerWindowFailureText();

// The settings key cannot be created or opened.
std::string registryFailureText(const std::string& keyPath);

// The system refused a write of the import: `where` the key and value,
// `reason` the system's words. The key was put back as it was.
std::string registryWriteFailureText(const std::string& where, const std::string& reason);

// A rejected settings file: `lineNumber` as the editor counts, `checkerLine`
// the checker's one-line message for that line, `fullPath` the file.
std::string rejectedFileText(int lineNumber, const std::string& checkerLine, const std::string& fullPath);

// A save that another program has held open for writing for 5 seconds;
// Kvarnel keeps trying.
std::string heldFileText(const std::string& fullPath);

// A settings file past the size limit: nothing of it is read.
std::string bigFileText(const std::string& fullPath, unsigned long long fileBytes, unsigned long long limitBytes);

// The settings file stayed locked by a writer for the whole retry at the
// start; the watch imports it once the writer lets go.
std::string lockedFileText(const std::string& fullPath);

// The program's version, as its version resource gives it ("1.0.0").
const char* programVersion();

constexpr char ABOUT_CAPTION[] = "About Kvarnel";
// Kvarnel's menu, About: the version, the settings file in use, the licence.
std::string aboutText(const std::string& settingsPath);

// --version: the version, the build and the settings file a start would use.
std::string versionText(const std::string& settingsPath);

// --help and /?: every option and exit code.
std::string optionsText();
// An argument not understood: what it was, then the options.
std::string unknownOptionText(const std::string& argument);

// Kvarnel's menu, "Check it": KvarnelCheck.exe is not beside Kvarnel.exe.
std::string checkerMissingText(const std::string& checkerPath);
// Kvarnel's menu: Windows started neither an editor nor Notepad.
std::string editorFailedText(const std::string& settingsPath);
// Start with Windows: the Run key refused the change.
std::string autostartFailedText();
// Kvarnel's menu: Windows opened no folder window.
std::string folderFailedText(const std::string& folder);

}  // namespace kvarnel
