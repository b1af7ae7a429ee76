// Which settings file a start uses: the one given, else the working folder's,
// else the one beside the program, with a fake file system.
#include "controller/settings_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kvarnel;

namespace {

std::set<std::u16string> g_files;
std::set<std::u16string> g_folders;

bool fakeIsFile(const std::u16string& path) { return g_files.count(path) != 0; }
bool fakeIsFolder(const std::u16string& path) { return g_folders.count(path) != 0; }
const PathProbe FAKE{fakeIsFile, fakeIsFolder};

const std::u16string WORKING = u"C:\\Windows\\System32";
const std::u16string PROGRAM = u"C:\\Users\\me\\Kvarnel";

TEST(SettingsChoice, GivenThenWorkingFolderThenBesideTheProgram) {
  struct Case {
    const char* what;
    std::set<std::u16string> files;
    std::set<std::u16string> folders;
    std::u16string given;
    std::u16string expected;
    bool noneFound;
  } cases[] = {
      {"working folder first", {WORKING + u"\\Kvarnel.ini", PROGRAM + u"\\Kvarnel.ini"}, {}, u"",
       WORKING + u"\\Kvarnel.ini", false},
      {"beside the program", {PROGRAM + u"\\Kvarnel.ini"}, {}, u"", PROGRAM + u"\\Kvarnel.ini", false},
      {"neither: the program's folder is watched", {}, {}, u"", PROGRAM + u"\\Kvarnel.ini", true},
      {"a folder named Kvarnel.ini is no file", {}, {WORKING + u"\\Kvarnel.ini"}, u"", PROGRAM + u"\\Kvarnel.ini",
       true},
      {"given file wins", {WORKING + u"\\Kvarnel.ini", u"D:\\big.ini"}, {}, u"D:\\big.ini", u"D:\\big.ini", false},
      {"given folder holds Kvarnel.ini", {}, {u"D:\\clocks"}, u"D:\\clocks", u"D:\\clocks\\Kvarnel.ini", false},
      {"given drive root", {}, {u"D:\\"}, u"D:\\", u"D:\\Kvarnel.ini", false},
      {"given path that does not exist is watched for", {PROGRAM + u"\\Kvarnel.ini"}, {}, u"D:\\later.ini",
       u"D:\\later.ini", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_files = c.files;
    g_folders = c.folders;
    SettingsChoice choice = chooseSettingsFile(WORKING, PROGRAM, c.given, FAKE);
    EXPECT_EQ(choice.path, c.expected);
    EXPECT_EQ(choice.noneFound, c.noneFound);
  }
}

TEST(SettingsChoice, PathsJoinAndSplitAtOneBackslash) {
  EXPECT_EQ(joinPath(u"C:\\a", u"k.ini"), u"C:\\a\\k.ini");
  EXPECT_EQ(joinPath(u"C:\\", u"k.ini"), u"C:\\k.ini");
  EXPECT_EQ(joinPath(u"C:\\a\\", u"k.ini"), u"C:\\a\\k.ini");
  EXPECT_EQ(folderOf(u"C:\\a b\\Kvarnel.exe"), u"C:\\a b");
  EXPECT_EQ(folderOf(u"C:\\Kvarnel.exe"), u"C:\\");
  EXPECT_EQ(folderOf(u"\\\\host\\share\\Kvarnel.exe"), u"\\\\host\\share");
  EXPECT_EQ(folderOf(u"Kvarnel.exe"), u"");
}

}  // namespace
