// Which settings file a start uses, chosen once: the one named on the
// command line, else Kvarnel.ini in the working folder, else the one beside
// Kvarnel.exe (also when there is none yet: that one is then watched for).
// Portable: the file system is asked through `PathProbe`.
#pragma once

#include <string>

namespace kvarnel {

constexpr char16_t SETTINGS_FILE_LEAF[] = u"Kvarnel.ini";
// Shipped in its place, so that unpacking a new version over the old
// folder never replaces the user's own Kvarnel.ini.
constexpr char16_t EXAMPLE_FILE_LEAF[] = u"Kvarnel.example.ini";

struct PathProbe {
  bool (*isFile)(const std::u16string& path);
  bool (*isFolder)(const std::u16string& path);
};

struct SettingsChoice {
  std::u16string path;  // full path of the file imported, watched and named in every box
  // Neither the command line nor either folder had a file: the first start
  // of a fresh folder, where the shipped example becomes the user's file.
  bool noneFound = false;
};

// All paths full (absolute); `givenPath` empty when none was given.
SettingsChoice chooseSettingsFile(const std::u16string& workingFolder, const std::u16string& programFolder,
                                  const std::u16string& givenPath, const PathProbe& probe);

// `folder` and `leaf` with one backslash between them.
std::u16string joinPath(const std::u16string& folder, const std::u16string& leaf);

// The folder of a full path to a file (no trailing backslash, but a
// drive's root keeps its own: "C:\").
std::u16string folderOf(const std::u16string& path);

}  // namespace kvarnel
