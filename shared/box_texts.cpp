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
    default:
      return "An unknown stage: this Kvarnel.exe and its DLL come from different packages; keep the two of one "
             "package together.";
  }
}

}  // namespace

std::string clockNotFoundText() {
  return "Can't replace Tray Clock\n"
         "Kvarnel needs the classic taskbar clock of Windows XP to 10; the taskbar of Windows 11 has none.";
}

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

std::string rejectedFileText(int lineNumber, const std::string& checkerLine, const std::string& fullPath) {
  return "Error reading ini file at line " + std::to_string(lineNumber) + "\n" + checkerLine + "\n" + fullPath +
         "\nNothing was imported; the clock keeps its last settings. KvarnelCheck.exe lists every problem of "
         "the file.";
}

std::string lockedFileText(const std::string& fullPath) {
  return "Kvarnel.ini is being written by another program\n" + fullPath +
         "\nKvarnel could not read it for 2 seconds, so nothing was imported; the clock keeps its last "
         "settings. To import the file once it is saved, stop Kvarnel and start it again.";
}

}  // namespace kvarnel
