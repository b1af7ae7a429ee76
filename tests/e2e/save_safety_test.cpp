// What a save survives, with the real Kvarnel.exe against the stand-in: the
// controller killed at any moment of a long import, a write that Windows
// refuses, a file still held by its writer, a folder that comes and goes, a
// file too big to be one.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shared/clock_messages_win.h"
#include "shared/settings_key.h"
#include "tests/e2e/hooked_fixture.h"
#include "tests/e2e/program_folder.h"
#include "tests/win/key_snapshot_win.h"

using namespace kvarnel;

namespace {

using keysnapshot::KeySnapshot;
using keysnapshot::snapshotKey;
using rig::WAIT_MS;

constexpr DWORD SETTLE_MS = 2500;

// A design of 1,000 rows, four values each: long enough to kill the import
// in each of its steps.
std::string longDesign(const std::string& left, const std::string& centre, const std::string& right, int space) {
  std::string file = "font Tahoma; 9\n";
  for (int k = 0; k < MAX_CLOCK_ROWS; ++k) {
    file += "lline '" + left + "'\ncline '" + centre + "'\nrline '" + right + "'\nnline " + std::to_string(space) +
            "\n";
  }
  return file;
}

// The settings key made to hold exactly `values`, as an import leaves it.
void restoreKey(const KeySnapshot& values) {
  keysnapshot::deleteSettingsKey();
  UniqueKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                            nullptr),
            ERROR_SUCCESS);
  for (const auto& [name, value] : values) {
    ASSERT_EQ(RegSetValueExW(key.get(), wide(name.c_str()), 0, value.type, value.bytes.data(),
                             static_cast<DWORD>(value.bytes.size())),
              ERROR_SUCCESS);
  }
}

enum class Staging { None, Incomplete, Complete };

Staging stagingState() {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    key.release();
    return Staging::None;
  }
  return RegQueryValueExW(key.get(), wide(STAGING_COMPLETE_VALUE), nullptr, nullptr, nullptr, nullptr) ==
                 ERROR_SUCCESS
             ? Staging::Complete
             : Staging::Incomplete;
}

DWORD stagedValues() {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    key.release();
    return 0;
  }
  DWORD values = 0;
  RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                   nullptr, nullptr);
  return values;
}

bool holds(const std::u16string& name, const keysnapshot::StoredValue& wanted) {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    key.release();
    return false;
  }
  BYTE data[256];
  DWORD size = sizeof(data);
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), wide(name.c_str()), nullptr, &type, data, &size) != ERROR_SUCCESS) return false;
  return type == wanted.type && std::vector<BYTE>(data, data + size) == wanted.bytes;
}

// The moments of an import pass quickly: looked at as often as the
// machine allows, not every 20 ms as the rig's waits do.
void waitClosely(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < WAIT_MS) Sleep(0);
}

class SaveSafety : public rig::HookedTest {
 protected:
  void TearDown() override { stop(kvarnel, bar); }

  static void stop(rig::Process& process, const rig::Taskbar& taskbar) {
    if (!process.running()) return;
    PostMessageA(taskbar.clock, WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(process.waitExit(WAIT_MS), 0);
  }

  void save(const std::string& bytes) { dir.writeFile("Kvarnel.ini", bytes); }

  // A first start with this file and the key made by it alone.
  void startWith(const std::string& bytes) {
    keysnapshot::deleteSettingsKey();
    save(bytes);
    startHooked();
    Sleep(SETTLE_MS);
  }

  bool sizeChangesFrom(DWORD old) {
    return rig::waitUntil([&] { return lastAnswer() != old && bar.clockSize() != old; }, WAIT_MS);
  }

  int reloads() { return spy.clockCount(msgClockReload()); }
};

// Killed while it waits for the folder to be quiet, while it writes the
// staging subkey and while it applies it: afterwards the key is the old
// design or the new one, value for value, and a start without a file shows
// that design. The twenty kill points are split in two tests (the quiet time
// and the staging, then the apply), so that each runs in its own shard.
struct Kills {
  int inQuiet = 0;
  int inStaging = 0;
  int inApply = 0;
};

class KilledImport : public SaveSafety {
 protected:
  // Kill points 0-3 fall into the quiet time (the quiet time is 250 ms),
  // 4-11 into the staging, 12-19 into the apply.
  static constexpr int KILLS = 20;
  static constexpr int FIRST_STAGING_KILL = 4;
  static constexpr int FIRST_APPLY_KILL = 12;

  void killAt(int first, int last, Kills& kills) {
    const std::string OLD_FILE = longDesign("a", "I", "b", 1);
    const std::string NEW_FILE = longDesign("cc", "WWWW", "dd", 2);
    startWith(OLD_FILE);
    const KeySnapshot oldKey = snapshotKey();
    const DWORD oldSize = lastAnswer();
    save(NEW_FILE);
    ASSERT_TRUE(sizeChangesFrom(oldSize));
    Sleep(SETTLE_MS);
    const KeySnapshot newKey = snapshotKey();
    const DWORD newSize = lastAnswer();
    stop(kvarnel, bar);
    ASSERT_EQ(stagingState(), Staging::None);
    ASSERT_NE(oldKey, newKey);
    ASSERT_NE(oldSize, newSize);

    // The values the apply changes, in the order it writes them.
    std::vector<std::u16string> applied;
    for (const auto& [name, value] : newKey) {
      auto old = oldKey.find(name);
      if (old == oldKey.end() || !(old->second == value)) applied.push_back(name);
    }
    ASSERT_GT(applied.size(), 3000u);

    for (int point = first; point < last; ++point) {
      SCOPED_TRACE("kill " + std::to_string(point));
      restoreKey(oldKey);
      save(OLD_FILE);
      rig::Taskbar taskbar;
      rig::Process controller;
      ASSERT_TRUE(rig::startTaskbar(taskbar));
      ASSERT_TRUE(rig::startKvarnel(controller, dir.path()));
      ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(taskbar) == oldSize; }, 60000));
      ASSERT_EQ(snapshotKey(), oldKey) << "the unchanged file was written again";

      save(NEW_FILE);
      if (point < FIRST_STAGING_KILL) {
        Sleep(static_cast<DWORD>(point) * 50);  // the quiet time is 250 ms
      } else if (point < FIRST_APPLY_KILL) {
        const DWORD staged = static_cast<DWORD>(point - FIRST_STAGING_KILL + 1) * 450;
        waitClosely([&] { return stagedValues() >= staged || stagingState() == Staging::Complete; });
      } else {
        const std::u16string& name = applied[static_cast<std::size_t>(point - FIRST_APPLY_KILL + 1) * 350];
        const keysnapshot::StoredValue& wanted = newKey.at(name);
        waitClosely([&] { return holds(name, wanted); });
      }
      controller.kill();
      const Staging left = stagingState();
      const KeySnapshot killed = snapshotKey();
      if (left == Staging::Complete) {
        ++kills.inApply;
      } else if (left == Staging::Incomplete) {
        ++kills.inStaging;
        EXPECT_TRUE(killed == oldKey) << "the staging touched the key";
      } else {
        if (killed == oldKey) ++kills.inQuiet;
        EXPECT_TRUE(killed == oldKey || killed == newKey) << "a mix of two designs";
      }
      taskbar.process.kill();

      // A start without a file (a shortcut without "Start in").
      const bool wantNew = left == Staging::Complete || (left == Staging::None && killed == newKey);
      rig::TempDir elsewhere;
      rig::Taskbar next;
      rig::Process again;
      ASSERT_TRUE(rig::startTaskbar(next));
      ASSERT_TRUE(rig::startKvarnel(again, elsewhere.path()));
      const DWORD wantSize = wantNew ? newSize : oldSize;
      ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(next) != rig::OWN_SIZE; }, 60000));
      EXPECT_EQ(lastAnswer(next), wantSize) << "the start without a file shows another design";
      EXPECT_EQ(stagingState(), Staging::None);
      EXPECT_TRUE(snapshotKey() == (wantNew ? newKey : oldKey)) << "the start did not make the key whole";
      stop(again, next);
    }
    std::printf("kills: %d in the quiet time, %d while staging, %d while applying\n", kills.inQuiet,
                kills.inStaging, kills.inApply);
  }
};

TEST_F(KilledImport, AKillInTheQuietTimeOrWhileStagingLeavesTheOldDesign) {
  Kills kills;
  killAt(0, FIRST_APPLY_KILL, kills);
  // Each of the two steps was met by some kill.
  EXPECT_GT(kills.inQuiet, 0);
  EXPECT_GT(kills.inStaging, 0);
}

TEST_F(KilledImport, AKillWhileApplyingIsFinishedByTheNextStart) {
  Kills kills;
  killAt(FIRST_APPLY_KILL, KILLS, kills);
  EXPECT_GT(kills.inApply, 0);
}

// A staging subkey whose values Kvarnel may not read: left so by a tool
// that set its security, it can be neither finished nor dropped, and must
// not be mixed into an import. (Wine checks a key's security only when the
// key is opened.)
class UndeletableStaging {
 public:
  UndeletableStaging() {
    UniqueKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS) {
      return;
    }
    set_ = secure(key.get(), L"D:(D;;0x0001;;;WD)(A;;KA;;;WD)");
  }
  ~UndeletableStaging() { lift(); }
  void lift() {
    if (!set_) return;
    UniqueKey key;
    RegOpenKeyExA(HKEY_CURRENT_USER, STAGING_KEY_PATH, 0, WRITE_DAC, key.put());
    secure(key.get(), L"D:(A;;KA;;;WD)");
    set_ = false;
  }
  bool set() const { return set_; }

 private:
  static bool secure(HKEY key, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
      return false;
    }
    const bool done = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return done;
  }
  bool set_ = false;
};

const std::string ONE_ROW = "font Tahoma; 9\ncline 'IIII'\n";
const std::string TWO_ROWS = "font Tahoma; 9\ncline 'WWWWWWWW'\nnline\ncline 'MMMMMMMM'\n";

TEST_F(SaveSafety, ARefusedWriteLeavesTheKeyAsItWasAndSaysWhy) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  const KeySnapshot stored = snapshotKey();
  UndeletableStaging refusal;
  ASSERT_TRUE(refusal.set());

  save(TWO_ROWS);
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr) << "no box for the refused write";
  const std::size_t firstEnd = box.text.find('\n');
  const std::size_t secondEnd = box.text.find('\n', firstEnd + 1);
  ASSERT_NE(secondEnd, std::string::npos);
  EXPECT_EQ(box.text.substr(0, firstEnd), "Error writing registry: Software\\Tarrik\\Kvarnel\\Staging");
  const std::string reason = box.text.substr(firstEnd + 1, secondEnd - firstEnd - 1);
  EXPECT_NE(reason.find("denied"), std::string::npos) << "the system's reason: " << reason;
  EXPECT_EQ(box.text.substr(secondEnd + 1),
            "Nothing was imported; the settings key is as it was and the clock keeps its last settings. Save the "
            "file again once Windows lets Kvarnel write its key.");
  EXPECT_TRUE(snapshotKey() == stored) << keysnapshot::show(snapshotKey());
  refusal.lift();
  EXPECT_EQ(stagedValues(), 0u) << "the refused import wrote into the staging subkey";
  EXPECT_EQ(reloads(), 0);
  EXPECT_EQ(bar.clockSize(), before);
  rig::pressButton(box.window, IDOK);
  ASSERT_TRUE(rig::waitUntil([&] { return !IsWindow(box.window); }, WAIT_MS));
  EXPECT_TRUE(kvarnel.running());

  // Allowed again, the next save is imported.
  save(TWO_ROWS);
  EXPECT_TRUE(sizeChangesFrom(before));
}

// A Windows program that writes the file in two pieces with a pause
// between them longer than the quiet time, holding it open for writing
// (and letting others read, as most do): the half file is never read.
class HeldWriter {
 public:
  explicit HeldWriter(const std::string& path)
      : file_(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr)) {}
  ~HeldWriter() { close(); }
  bool open() const { return file_ != INVALID_HANDLE_VALUE; }
  bool write(const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size() && FlushFileBuffers(file_);
  }
  void close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE file_;
};

const std::string THREE_ROWS = "font Tahoma; 9\ncline 'WWWWWWWW'\nnline\ncline 'MMMMMMMM'\nnline\nfx shadow\ncline 'II'\n";

TEST_F(SaveSafety, AFileStillBeingWrittenIsReadOnlyWhenItsWriterLetsGo) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  const KeySnapshot stored = snapshotKey();

  const std::size_t half = THREE_ROWS.find("fx");  // "f" alone would be an unknown keyword
  HeldWriter writer(dir.path() + "\\Kvarnel.ini");
  ASSERT_TRUE(writer.open());
  ASSERT_TRUE(writer.write(THREE_ROWS.substr(0, half + 1)));
  Sleep(1500);  // past the quiet time and a retry
  EXPECT_EQ(rig::boxesOf(kvarnel.id(), "Error"), 0) << "the half file was read";
  EXPECT_TRUE(snapshotKey() == stored) << "the half design was stored";
  EXPECT_EQ(bar.clockSize(), before);
  ASSERT_TRUE(writer.write(THREE_ROWS.substr(half + 1)));
  writer.close();
  ASSERT_TRUE(sizeChangesFrom(before)) << "the whole file was not read once it was free";
  Sleep(SETTLE_MS);
  EXPECT_EQ(reloads(), 1) << "one save, one reload, with the whole file";
  EXPECT_EQ(rig::boxesOf(kvarnel.id(), "Error"), 0);
  EXPECT_EQ(rig::boxesOf(kvarnel.id(), "Kvarnel"), 0) << "told of a writer that let go within 5 s";
}

TEST_F(SaveSafety, AWriterThatKeepsTheFileIsToldOfOnceAndTheSaveStillLands) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  HeldWriter writer(dir.path() + "\\Kvarnel.ini");
  ASSERT_TRUE(writer.open());
  ASSERT_TRUE(writer.write(TWO_ROWS));
  const DWORD heldAt = GetTickCount();
  rig::MessageBoxSeen box = rig::waitForMessageBox("Kvarnel", WAIT_MS);
  ASSERT_NE(box.window, nullptr) << "a save held for 5 s was dropped without a word";
  EXPECT_GE(GetTickCount() - heldAt, 4500u) << "told before the writer had 5 seconds";
  EXPECT_EQ(box.text, "Kvarnel.ini is still open in another program; Kvarnel reads it when that program closes it\n" +
                          dir.path() + "\\Kvarnel.ini\nUntil then the clock keeps its last settings.");
  rig::pressButton(box.window, IDOK);
  ASSERT_TRUE(rig::waitUntil([&] { return !IsWindow(box.window); }, WAIT_MS));
  Sleep(6000);  // more tries while it is still held
  EXPECT_EQ(rig::boxesOf(kvarnel.id(), "Kvarnel"), 0) << "told more than once";
  EXPECT_EQ(bar.clockSize(), before);
  writer.close();
  EXPECT_TRUE(sizeChangesFrom(before)) << "the save was dropped after the box";
  EXPECT_EQ(rig::boxesOf(kvarnel.id(), "Error"), 0);
}

// The folder's path as Linux sees it (Wine's own export).
std::string unixPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  std::wstring wide(path.begin(), path.end());
  char* unix = toUnix(wide.c_str());
  if (!unix) return "";
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// As a Linux program removes it (Wine runs Linux programs too): at once,
// whoever holds a handle to it. A Windows program's RemoveDirectory leaves
// a folder that a watch still holds pending until the watch lets go, and
// nobody can make it anew meanwhile.
bool removeAsLinuxDoes(const std::string& folder) {
  const std::string target = unixPath(folder);
  if (target.empty()) return false;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  std::string line = "rm -rf \"" + target + "\"";
  if (!CreateProcessA("Z:\\bin\\rm", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    return false;
  }
  // A Linux process's handle cannot be waited on: its work can.
  UniqueKernelHandle process(started.hProcess);
  UniqueKernelHandle thread(started.hThread);
  return rig::waitUntil([&] { return GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES; }, WAIT_MS);
}

// The folder of the file deleted and made again, or renamed and replaced:
// saves into the new folder reach the clock.
TEST_F(SaveSafety, SavesIntoAFolderMadeAnewAreImported) {
  struct Case {
    const char* what;
    bool renamed;  // the old folder renamed away, not deleted
  };
  for (const Case& c : {Case{"renamed and replaced", true}, Case{"deleted and made again", false}}) {
    SCOPED_TRACE(c.what);
    keysnapshot::deleteSettingsKey();
    const std::string folder = dir.path() + "\\clock";
    const std::string file = folder + "\\Kvarnel.ini";
    const std::string away = dir.path() + "\\clock.old";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    auto write = [&](const std::string& bytes) {
      FILE* out = std::fopen(file.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    };
    write(ONE_ROW);
    rig::Taskbar taskbar;
    rig::Process controller;
    ASSERT_TRUE(rig::startTaskbar(taskbar));
    // Started elsewhere: a folder that is a process's working folder cannot
    // be removed.
    ASSERT_TRUE(controller.start("\"" + rig::binDir() + "\\Kvarnel.exe\" --settings \"" + file + "\"", dir.path()));
    ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(taskbar) != rig::OWN_SIZE; }, WAIT_MS));
    Sleep(SETTLE_MS);
    const DWORD oneRow = lastAnswer(taskbar);

    if (c.renamed) {
      ASSERT_TRUE(MoveFileA(folder.c_str(), away.c_str()));
    } else {
      ASSERT_TRUE(removeAsLinuxDoes(folder));
    }
    Sleep(1500);  // the folder is gone for a while
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    write(TWO_ROWS);
    ASSERT_TRUE(rig::waitUntil([&] { return lastAnswer(taskbar) != oneRow; }, WAIT_MS))
        << "the save into the new folder never reached the clock";
    const DWORD twoRows = lastAnswer(taskbar);
    Sleep(SETTLE_MS);
    write(ONE_ROW);
    EXPECT_TRUE(rig::waitUntil([&] { return lastAnswer(taskbar) != twoRows; }, WAIT_MS))
        << "the next save into it was lost";
    stop(controller, taskbar);
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
    DeleteFileA((away + "\\Kvarnel.ini").c_str());
    RemoveDirectoryA(away.c_str());
  }
}

// The private memory the system holds for a program of ours in this
// prefix, in bytes: Wine answers GetProcessMemoryInfo for no other process,
// so it is read from Linux's view of the process (its anonymous resident
// memory, which a freed heap block leaves), found by its command line and
// its WINEPREFIX. 0 when there is no one such process.
std::uint64_t residentPrivateBytes(const std::string& program) {
  char prefix[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH)) return 0;
  const std::string prefixEntry = std::string("WINEPREFIX=") + prefix + '\0';
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  std::uint64_t bytes = 0;
  int matches = 0;
  do {
    const std::string pid = found.cFileName;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string base = "Z:\\proc\\" + pid + "\\";
    if (programfolder::readFile(base + "cmdline").find(program) == std::string::npos) continue;
    if (programfolder::readFile(base + "environ").find(prefixEntry) == std::string::npos) continue;
    const std::string status = programfolder::readFile(base + "status");
    const std::size_t at = status.find("RssAnon:");
    if (at == std::string::npos) continue;
    bytes = std::strtoull(status.c_str() + at + 8, nullptr, 10) * 1024;
    ++matches;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return matches == 1 ? bytes : 0;
}

// A file over the size limit: one box with its size and the limit, nothing
// changed. A big file under it is read and imported, and the memory for it
// goes again.
TEST_F(SaveSafety, BigFilesAreToldOfAndForgotten) {
  startWith(ONE_ROW);
  const DWORD before = lastAnswer();
  const KeySnapshot stored = snapshotKey();
  const std::uint64_t memoryBefore = residentPrivateBytes("Kvarnel.exe");
  ASSERT_GT(memoryBefore, 0u) << "the controller's memory cannot be read";

  // 60 MB of comments after the rows: read, imported, forgotten.
  std::string big = TWO_ROWS;
  const std::string comment = "# " + std::string(97, 'x') + "\n";
  while (big.size() < 60u * 1024 * 1024) big += comment;
  save(big);
  ASSERT_TRUE(sizeChangesFrom(before)) << "the 60 MB file was not imported";
  Sleep(SETTLE_MS);
  const std::uint64_t memoryAfter = residentPrivateBytes("Kvarnel.exe");
  EXPECT_LT(memoryAfter, memoryBefore + 1024 * 1024)
      << "the controller kept " << (memoryAfter - memoryBefore) / 1024 << " KB after the file";
  const DWORD twoRows = lastAnswer();
  const KeySnapshot twoRowsKey = snapshotKey();
  EXPECT_FALSE(twoRowsKey == stored);

  // Past the limit: told once, nothing changed.
  const std::uint64_t limit = 64ull * 1024 * 1024;
  while (big.size() <= limit) big += comment;
  big.insert(0, "above 9\n");
  save(big);
  rig::MessageBoxSeen box = rig::waitForMessageBox("Error", WAIT_MS);
  ASSERT_NE(box.window, nullptr) << "a file over the limit was ignored without a word";
  EXPECT_EQ(box.text, "Kvarnel.ini is too big to be a settings file\n" + dir.path() + "\\Kvarnel.ini\nIt has " +
                          std::to_string(big.size()) +
                          " bytes; a settings file has at most 67108864 (64 MB). Nothing of it was read; the clock "
                          "keeps its last settings.");
  rig::pressButton(box.window, IDOK);
  ASSERT_TRUE(rig::waitUntil([&] { return !IsWindow(box.window); }, WAIT_MS));
  dir.writeFile("notes.txt", "another file of the folder");
  Sleep(SETTLE_MS);
  EXPECT_EQ(rig::boxesOf(kvarnel.id(), "Error"), 0) << "told twice of one save";
  EXPECT_TRUE(snapshotKey() == twoRowsKey);
  EXPECT_EQ(bar.clockSize(), twoRows);
  EXPECT_LT(residentPrivateBytes("Kvarnel.exe"), memoryBefore + 1024 * 1024);
}

}  // namespace
