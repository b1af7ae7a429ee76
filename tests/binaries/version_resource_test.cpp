// The shipped binaries' resources as Windows reads them: the version resource
// (GetFileVersionInfoW) carries the version CMake was given, and Kvarnel.exe
// and KvarnelCheck.exe carry their application manifests. The files are the
// ones next to this program, which the shipped tree put there.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/win_handles_win.h"

namespace {

// The folder of the running program with its trailing separator, so that a file name can be
// appended directly: C:\bin\a.exe has its last separator at index 6, and the first 7 characters,
// C:\bin\, are kept. With no separator at all, npos + 1 wraps to 0 and the result is empty.
std::wstring binDir() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L"\\/") + 1);
}

// Widens char by char without decoding, so it is right for ASCII text only.
std::wstring widen(const char* text) { return std::wstring(text, text + strlen(text)); }

// Reads a file's whole version block once, in the constructor; fixed() and text() then look things
// up in that copy. Check read() first, since a failed load leaves the block empty.
class VersionInfo {
 public:
  explicit VersionInfo(const std::wstring& file) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return;
    data_.resize(size);
    // A half-done read must not pass for a resource: read() judges by emptiness alone.
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data_.data())) data_.clear();
  }
  bool read() const { return !data_.empty(); }
  // The result points into data_, so it must not outlive this object; nullptr when the root block
  // is absent or too short.
  const VS_FIXEDFILEINFO* fixed() const {
    void* block = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data_.data(), L"\\", &block, &length) || length < sizeof(VS_FIXEDFILEINFO)) return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(block);
  }
  // A string of the US English / Unicode block, the one VarFileInfo names.
  std::wstring text(const wchar_t* name) const {
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* block = nullptr;
    UINT length = 0;
    // A visible marker, so that a failed comparison tells an absent string from a wrong one.
    if (!VerQueryValueW(data_.data(), path.c_str(), &block, &length) || length == 0) return L"<missing>";
    const wchar_t* value = static_cast<const wchar_t*>(block);
    // The reported length counts the terminating null; wcsnlen drops it, and stays within the
    // value if there is none.
    return std::wstring(value, wcsnlen(value, length));
  }

 private:
  std::vector<BYTE> data_;
};

struct Shipped {
  const char* file;
  DWORD fileType;
};

const Shipped SHIPPED[] = {
    {"Kvarnel.exe", VFT_APP},
    {KVARNEL_HOOK_FILE, VFT_DLL},
};

class ShippedVersion : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedVersion, CarriesTheProjectVersion) {
  const Shipped& shipped = GetParam();
  VersionInfo info(binDir() + widen(shipped.file));
  // Stops here on failure, as the lookups below need a loaded block.
  ASSERT_TRUE(info.read()) << shipped.file << ": no version resource";
  const VS_FIXEDFILEINFO* fixed = info.fixed();
  ASSERT_NE(nullptr, fixed);
  EXPECT_EQ(VS_FFI_SIGNATURE, fixed->dwSignature);
  // MAKELONG takes the low word first: version 2.5.3 gives 0x00020005 here and 0x00030000 in the
  // low half, whose last part is 0.
  const DWORD high = MAKELONG(KVARNEL_VERSION_MINOR, KVARNEL_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, KVARNEL_VERSION_PATCH);
  EXPECT_EQ(high, fixed->dwFileVersionMS);
  EXPECT_EQ(low, fixed->dwFileVersionLS);
  EXPECT_EQ(high, fixed->dwProductVersionMS);
  EXPECT_EQ(low, fixed->dwProductVersionLS);
  EXPECT_EQ(shipped.fileType, fixed->dwFileType);

  EXPECT_EQ(widen(KVARNEL_VERSION), info.text(L"FileVersion"));
  EXPECT_EQ(widen(KVARNEL_VERSION), info.text(L"ProductVersion"));
  EXPECT_EQ(L"Kvarnel", info.text(L"ProductName"));
  EXPECT_EQ(widen(shipped.file), info.text(L"OriginalFilename"));
  EXPECT_NE(std::wstring::npos, info.text(L"LegalCopyright").find(L"The Kvarnel developers"));
  EXPECT_NE(std::wstring::npos, info.text(L"FileDescription").find(L"Kvarnel"));
}

INSTANTIATE_TEST_SUITE_P(Binaries, ShippedVersion, ::testing::ValuesIn(SHIPPED),
                         [](const ::testing::TestParamInfo<Shipped>& param) {
                           // Test names allow no dots, so the file name cannot serve. They must
                           // also be unique: a second row of either kind would need a name of its
                           // own.
                           return param.param.fileType == VFT_APP ? std::string("Program") : std::string("HookLibrary");
                         });

// The manifest from the resource id Windows reads a program's manifest from.
std::string manifestOf(const std::wstring& file) {
  // Mapped as data, the file runs no code of its own and may be of either bitness.
  kvarnel::UniqueModule module(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  // The marker texts returned on failure do not start with "<?xml", so the callers' first
  // assertion fails and prints them.
  if (!module) return "<cannot load>";
  HRSRC found = FindResourceA(module.get(), CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
  if (!found) return "<no manifest>";
  HGLOBAL loaded = LoadResource(module.get(), found);
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (!bytes) return "<cannot read>";
  // Resource data carries no terminating null, so the size comes from the resource; the copy is
  // made while the module is still loaded.
  return std::string(bytes, SizeofResource(module.get(), found));
}

// As invoker, with the project's version, for Vista, 7, 8, 8.1 and 10.
void expectInvokerManifest(const std::string& manifest) {
  EXPECT_NE(std::string::npos, manifest.find("level=\"asInvoker\"")) << manifest;
  // Manifest versions have four parts, hence the added ".0".
  EXPECT_NE(std::string::npos, manifest.find(std::string("version=\"") + KVARNEL_VERSION + ".0\"")) << manifest;
  for (const char* os : {"e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                         "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                         "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
    EXPECT_NE(std::string::npos, manifest.find(os)) << "supportedOS " << os;
  }
}

TEST(ProgramManifest, AsksForSystemDpiAwarenessAsInvoker) {
  const std::string manifest = manifestOf(binDir() + L"Kvarnel.exe");
  ASSERT_EQ(0u, manifest.find("<?xml")) << manifest;
  // The closing tag is part of the match, so "true/pm" would fail here.
  EXPECT_NE(std::string::npos, manifest.find(">true</dpiAware>")) << manifest;
  expectInvokerManifest(manifest);
}

// The checker measures the clock in the taskbar's own pixels: DPI-aware per
// monitor where Windows knows it, system-aware on Vista and 7 ("true/pm").
TEST(CheckerManifest, AsksForPerMonitorDpiAwarenessAsInvoker) {
  const std::string manifest = manifestOf(binDir() + L"KvarnelCheck.exe");
  ASSERT_EQ(0u, manifest.find("<?xml")) << manifest;
  EXPECT_NE(std::string::npos, manifest.find(">true/pm</dpiAware>")) << manifest;
  EXPECT_NE(std::string::npos, manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>")) << manifest;
  expectInvokerManifest(manifest);
}

}  // namespace
