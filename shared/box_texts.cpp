#include "shared/box_texts.h"

#include "shared/protocol.h"

namespace kvarnel {

namespace {

// What each stage of the library's start means to the user, and what helps.
const char* stageMeaning(int stage) {
  switch (stage) {
    case HOOK_FAILED_NO_TASKBAR:
      return "Stage 1: Explorer's taskbar was not found. Start Kvarnel again once the taskbar shows.";
    case HOOK_FAILED_NO_NOTIFY_AREA:
      return "Stage 2: the taskbar has no notification area, where the clock lives. Start Kvarnel again once "
             "the taskbar shows its notification area.";
    case HOOK_FAILED_NO_CLOCK:
      return "Stage 3: the taskbar has no clock. Turn the taskbar's clock on in Windows' settings, then start "
             "Kvarnel again.";
    case HOOK_FAILED_NO_THREAD:
      return "Stage 4: the thread of Explorer that runs the clock was not found. Start Kvarnel again.";
    case HOOK_FAILED_SET_HOOK:
      return "Stage 5: Windows refused to load Kvarnel's library into Explorer. Keep the DLL of this package "
             "next to Kvarnel.exe, and use the package that matches Windows (64-bit or 32-bit).";
    case HOOK_FAILED_CLOCK_SUBCLASSED:
      return "Stage 6: another program took the clock over after Kvarnel did, so Kvarnel gave it back. End the "
             "other clock program, then start Kvarnel again.";
    case HOOK_FAILED_NO_REFERENCE:
      return "Stage 7: Windows would not let Kvarnel's library keep itself loaded in Explorer, so Kvarnel left "
             "the clock alone. Start Kvarnel again; if this box comes back, sign out and in again.";
    default:
      return "An unknown stage: this Kvarnel.exe and its DLL come from different packages; keep the two of one "
             "package together.";
  }
}

}  // namespace

std::string clockNotFoundText() {
  return "Can't replace Tray Clock\n"
         "Kvarnel found no taskbar to show its clock on. Start Kvarnel again once the taskbar shows.";
}

// Stage 3 gives "failed to start Kvarnel: 3", a line break, then the sentence that begins "Stage
// 3:".
std::string hookFailureText(int stage) {
  return "failed to start Kvarnel: " + std::to_string(stage) + "\n" + stageMeaning(stage);
}

std::string controllerWindowFailureText() {
  return "failed to start Kvarnel\n"
         "Windows refused Kvarnel its hidden window, so it cannot take the clock over. Start Kvarnel again; if "
         "this box comes back, sign out and in again.";
}

std::string registryFailureText(const std::string& keyPath) {
  return "Error can't open registry: " + keyPath +
         "\nWindows refused Kvarnel its settings key under HKEY_CURRENT_USER, so nothing was imported.";
}

std::string registryWriteFailureText(const std::string& where, const std::string& reason) {
  return "Error writing registry: " + where + "\n" + reason +
         "\nNothing was imported; the settings key is as it was and the clock keeps its last settings. Save the "
         "file again once Windows lets Kvarnel write its key.";
}

// The checker's message and the path each get a line of their own, so neither should bring a line
// break with it.
std::string rejectedFileText(int lineNumber, const std::string& checkerLine, const std::string& fullPath) {
  return "Error reading ini file at line " + std::to_string(lineNumber) + "\n" + checkerLine + "\n" + fullPath +
         "\nNothing was imported; the clock keeps its last settings. KvarnelCheck.exe lists every problem of "
         "the file.";
}

namespace {

std::string fileNameOf(const std::string& fullPath) {
  const std::size_t slash = fullPath.find_last_of("\\/");
  return slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
}

}  // namespace

std::string heldFileText(const std::string& fullPath) {
  return fileNameOf(fullPath) + " is still open in another program; Kvarnel reads it when that program closes it\n" +
         fullPath + "\nUntil then the clock keeps its last settings.";
}

std::string bigFileText(const std::string& fullPath, unsigned long long fileBytes, unsigned long long limitBytes) {
  return fileNameOf(fullPath) + " is too big to be a settings file\n" + fullPath + "\nIt has " +
         std::to_string(fileBytes) + " bytes; a settings file has at most " + std::to_string(limitBytes) + " (" +
         std::to_string(limitBytes / (1024 * 1024)) +
         " MB). Nothing of it was read; the clock keeps its last settings.";
}

std::string lockedFileText(const std::string& fullPath) {
  return "Kvarnel.ini is being written by another program\n" + fullPath +
         "\nKvarnel could not read it for 2 seconds, so nothing was imported yet; the clock keeps its last "
         "settings until Kvarnel imports the file, as soon as that program lets go of it.";
}

const char* programVersion() { return KVARNEL_VERSION_TEXT; }

std::string aboutText(const std::string& settingsPath) {
  return std::string("Kvarnel ") + programVersion() +
         "\nA taskbar clock of your own design.\n\nSettings file:\n" + settingsPath +
         "\n\nMIT licence. " KVARNEL_COPYRIGHT_TEXT ". The licence is in LICENSE.txt beside Kvarnel.exe.";
}

std::string versionText(const std::string& settingsPath) {
#ifdef _WIN64
  const char* build = "64-bit";
#else
  const char* build = "32-bit";
#endif
  return std::string("Kvarnel ") + programVersion() + " (" + build + ")\nSettings file: " + settingsPath;
}

std::string optionsText() {
  return "Kvarnel.exe [options] [FILE]\n"
         "\n"
         "FILE, --settings PATH\tuse this settings file, or the Kvarnel.ini in the folder PATH\n"
         "--version\tshow the version and the settings file in use\n"
         "--stop\tend the running Kvarnel, without a question\n"
         "--autostart on\tstart Kvarnel with Windows (with --settings: with that file)\n"
         "--autostart off\tno longer start it with Windows\n"
         "--help, /?\tthis list\n"
         "\n"
         "Options may also be written /version, /stop, and in any case.\n"
         "Without --settings Kvarnel uses the Kvarnel.ini of the folder it is started in, else the one beside "
         "Kvarnel.exe.\n"
         "\n"
         "Exit code: 0 done; 1 not started (or: no Kvarnel runs to stop, the Run key not written); 2 an unknown "
         "option; 3 the running Kvarnel did not end within 10 seconds.";
}

std::string unknownOptionText(const std::string& argument) {
  return "Unknown option: " + argument + "\n\n" + optionsText();
}

std::string checkerMissingText(const std::string& checkerPath) {
  return "KvarnelCheck.exe was not found\n" + checkerPath +
         "\nKeep the files of the zip together: KvarnelCheck.exe belongs beside Kvarnel.exe.";
}

std::string editorFailedText(const std::string& settingsPath) {
  return "Windows started no editor for\n" + settingsPath +
         "\nOpen the file in Notepad yourself: it is a plain text file.";
}

std::string autostartFailedText() {
  return "Start with Windows was not changed\nWindows refused the change to the Run key "
         "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run.";
}

std::string folderFailedText(const std::string& folder) {
  return "Windows opened no window of the folder\n" + folder;
}

}  // namespace kvarnel
