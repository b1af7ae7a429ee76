#include "controller/settings_choice.h"

namespace kvarnel {

std::u16string joinPath(const std::u16string& folder, const std::u16string& leaf) {
  if (folder.empty()) return leaf;
  const char16_t last = folder.back();
  return last == u'\\' || last == u'/' ? folder + leaf : folder + u"\\" + leaf;
}

std::u16string folderOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  if (slash == std::u16string::npos) return std::u16string();
  // "C:\x" lives in "C:\", not in "C:" (the drive's current folder).
  if (slash > 0 && path[slash - 1] == u':') return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

SettingsChoice chooseSettingsFile(const std::u16string& workingFolder, const std::u16string& programFolder,
                                  const std::u16string& givenPath, const PathProbe& probe) {
  SettingsChoice choice;
  if (!givenPath.empty()) {
    // A path that does not exist yet is watched for, as a start without a
    // file watches for one.
    choice.path = probe.isFolder(givenPath) ? joinPath(givenPath, SETTINGS_FILE_LEAF) : givenPath;
    return choice;
  }
  const std::u16string inWorkingFolder = joinPath(workingFolder, SETTINGS_FILE_LEAF);
  if (probe.isFile(inWorkingFolder)) {
    choice.path = inWorkingFolder;
    return choice;
  }
  choice.path = joinPath(programFolder, SETTINGS_FILE_LEAF);
  choice.noneFound = !probe.isFile(choice.path);
  return choice;
}

}  // namespace kvarnel
