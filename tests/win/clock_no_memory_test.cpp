// The clock inside Explorer when memory runs out: every allocation of a load,
// a measurement, a paint and the window procedure's messages fails in turn.
// Nothing may escape, what was built stays consistent, and no GDI object
// is left behind once the settings are released.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "hook/hook_state_win.h"
#include "shared/protocol.h"
#include "tests/win/clock_test_support.h"

namespace {
// The allocation that fails: 0 is the next one; -1 lets every one succeed.
int g_allocationsBeforeFailure = -1;
bool g_failed = false;
}  // namespace

// A replacement of the global allocation functions: malloc and free are
// their proper pair here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (g_allocationsBeforeFailure == 0) {
    g_allocationsBeforeFailure = -1;
    g_failed = true;
    throw std::bad_alloc();
  }
  if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace kvarnel;
using namespace clocktest;

namespace {

std::u16string lineValue(char16_t fontUnit, int effect, const std::u16string& format) {
  return std::u16string{fontUnit, static_cast<char16_t>(effect + 1)} + format;
}

// Runs `step` with its n-th allocation failing, for every n until one run
// needs no failure; returns how many allocations the step makes.
template <typename Step, typename Check>
int failEachAllocation(Step step, Check check) {
  for (int n = 0; n < 5000; ++n) {
    g_failed = false;
    g_allocationsBeforeFailure = n;
    step();
    g_allocationsBeforeFailure = -1;
    check(n);
    if (!g_failed) return n;
  }
  return -1;
}

class NoMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    resetClockSettings();
    deleteKey(SETTINGS_KEY_PATH);
    UniqueKey key = createKey(SETTINGS_KEY_PATH);
    writeUnits(key.get(), fontValueName(0), u"\u000b\u0191\u0001Tahoma");
    writeUnits(key.get(), fontValueName(1), u"\u000f\u02bd\u0001Tahoma");
    writeNumber(key.get(), VALUE_CLOCK_LINES, 3);
    writeUnits(key.get(), rowValueName(u'l', 0), lineValue(1, 1, u"\u0001\u0017:\u0001\u001a"));
    writeUnits(key.get(), rowValueName(u'c', 0), lineValue(2, 2, u"\u0001\u0007 \u0001\u0010"));
    writeUnits(key.get(), rowValueName(u'r', 1), lineValue(1, 0, u"\u0001\u001c"));
    writeUnits(key.get(), rowValueName(u'c', 2), lineValue(0xFFFF, 3, u"\u0001\u0005 \u0001\u000d"));
    writeNumber(key.get(), rowValueName(u'v', 1), 3);
    writeUnits(key.get(), VALUE_WEEK_DAYS_ABBR, u"a\u0001b\u0001c\u0001d\u0001e\u0001f\u0001g");
    writeUnits(key.get(), VALUE_MONTHS_ABBR, u"j\u0001f\u0001m\u0001a\u0001m\u0001j\u0001j\u0001a\u0001s\u0001o\u0001n\u0001d");
    writeNumber(key.get(), VALUE_ABOVE, 2);
    writeNumber(key.get(), VALUE_RIGHT, 6);

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA plain{};
    plain.lpfnWndProc = DefWindowProcA;
    plain.hInstance = instance;
    plain.lpszClassName = "KvarnelTestWindow";
    RegisterClassA(&plain);
    notify_ = CreateWindowExA(0, "KvarnelTestWindow", "", WS_POPUP, 0, 0, 200, 40, nullptr, nullptr, instance,
                              nullptr);
    clock_ = CreateWindowExA(0, "KvarnelTestWindow", "", WS_CHILD, 10, 2, 150, 36, notify_, nullptr, instance,
                             nullptr);
    ASSERT_TRUE(notify_ && clock_);
  }
  void TearDown() override {
    releaseBuffers();
    resetClockSettings();
    DestroyWindow(notify_);
  }

  // Every line's font is one the cache holds.
  static void expectConsistent(int n) {
    ClockSettings& s = clockSettings();
    EXPECT_LE(s.lines.size(), 9u) << n;
    for (const auto& line : s.lines) {
      if (!line || !line->font) continue;
      bool held = false;
      for (const auto& font : s.fonts) held = held || font.get() == line->font;
      EXPECT_TRUE(held) << n;
    }
  }

  HWND notify_ = nullptr;
  HWND clock_ = nullptr;
};

TEST_F(NoMemory, LoadKeepsWhatItReadAndLeaksNothing) {
  loadSettings();
  releaseSettings();
  const int baseline = gdi_objects::liveCount();
  int allocations = failEachAllocation(
      [] { loadSettings(); },
      [&](int n) {
        expectConsistent(n);
        ClockSettings& s = clockSettings();
        // Margins need no memory: they are read whatever failed before.
        EXPECT_EQ(s.margins.above, 2) << n;
        EXPECT_EQ(s.margins.right, 6) << n;
        EXPECT_TRUE(s.redrawEveryTick) << n;
        releaseSettings();
        EXPECT_EQ(gdi_objects::liveCount(), baseline) << n;
      });
  EXPECT_GT(allocations, 10);  // the load really allocates, and every step failed once
  loadSettings();
  ASSERT_EQ(clockSettings().lines.size(), 9u);  // with memory the whole clock is there
}

TEST_F(NoMemory, MeasuringAndPaintingGoOn) {
  loadSettings();
  clockSettings().clockTime.tm_mon = 4;
  const unsigned full = renderClock(clock_, nullptr);
  ASSERT_NE(full, 0u);
  WindowDc screen(nullptr);
  UniqueDc target(CreateCompatibleDC(screen.get()));
  UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 150, 36));
  SelectObjectGuard select(target.get(), bitmap.get());
  HDC work = workContext();
  // A line's font stays selected between paints: whatever fails, the work
  // context holds its own font or one of the loaded ones, never a stale one.
  selectOwnFont();
  const HGDIOBJ own = GetCurrentObject(work, OBJ_FONT);
  std::vector<HGDIOBJ> loaded;
  for (const auto& font : clockSettings().fonts) {
    if (font && font->handle) loaded.push_back(font->handle.get());
  }
  ASSERT_FALSE(loaded.empty());
  auto ownOrLoaded = [&](HGDIOBJ font) {
    return font == own || std::find(loaded.begin(), loaded.end(), font) != loaded.end();
  };
  const int baseline = gdi_objects::liveCount();
  int allocations = failEachAllocation(
      [&] {
        // The texts keep their storage from paint to paint; without it the
        // expansion has to allocate.
        for (const auto& line : clockSettings().lines) {
          if (line) std::u16string().swap(line->text);
        }
        renderClock(clock_, nullptr);
        renderClock(clock_, target.get());
      },
      [&](int n) {
        EXPECT_TRUE(ownOrLoaded(GetCurrentObject(work, OBJ_FONT))) << n;
        EXPECT_EQ(gdi_objects::liveCount(), baseline) << n;
      });
  EXPECT_GT(allocations, 0);
  EXPECT_EQ(renderClock(clock_, nullptr), full);  // the texts come back once memory does
  // The settings go with the buffers kept: every font is deleted, none stays
  // selected.
  releaseSettings();
  EXPECT_EQ(GetCurrentObject(work, OBJ_FONT), own);
  for (HGDIOBJ font : loaded) EXPECT_EQ(GetObjectType(font), 0u);
}

TEST_F(NoMemory, TheWindowProcedureLetsNothingThrough) {
  HookState& h = hookState();
  h.clockWindow = clock_;
  h.controllerWindow = notify_;
  h.controllerProcess = GetCurrentProcessId();
  int allocations = failEachAllocation(
      [&] {
        takeOverClockWindow(clock_);
        SendMessageA(clock_, MSG_CLOCK_GET_SIZE, 0, 0);
        InvalidateRect(clock_, nullptr, FALSE);
        SendMessageA(clock_, WM_PAINT, 0, 0);
        WINDOWPOS pos{};
        SendMessageA(clock_, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        SendMessageA(clock_, WM_TIMECHANGE, 0, 0);
        SendMessageA(clock_, MSG_HOOK_DETACH, 0, 0);
      },
      [&](int n) {
        EXPECT_EQ(h.previousWindowProc, nullptr) << n;
        expectConsistent(n);
      });
  EXPECT_GT(allocations, 10);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
