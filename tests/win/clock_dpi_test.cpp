// The clock's fonts at the clock window's own DPI, in a Wine prefix whose
// HKCU\Control Panel\Desktop\LogPixels is 144 (150 %). Wine reads LogPixels
// when a process starts, so the program sets it and runs itself again; the
// tests run in that second process. Wine applies LogPixels to processes that
// are not DPI-aware too, and answers GetDpiForWindow with it: this tests the
// formula and the remaking of the fonts, not Windows' DPI awareness.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "hook/hook_state_win.h"
#include "shared/protocol.h"
#include "shared/stored_values.h"
#include "tests/win/clock_test_support.h"

using namespace kvarnel;
using namespace clocktest;

namespace {

constexpr int SCALED_DPI = 144;
constexpr char CHILD_VARIABLE[] = "KVARNEL_DPI_CHILD";

int screenDpi() {
  WindowDc screen(nullptr);
  return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

// This program again, with its arguments, once LogPixels is 144; its exit
// code is this one's.
int runAgainAtScaledDpi() {
  UniqueKey desktop = createKey("Control Panel\\Desktop");
  const DWORD dpi = SCALED_DPI;
  if (!desktop || RegSetValueExA(desktop.get(), "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                                 sizeof(dpi)) != ERROR_SUCCESS) {
    std::printf("clock_dpi: LogPixels cannot be set\n");
    return 1;
  }
  SetEnvironmentVariableA(CHILD_VARIABLE, "1");
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  std::string command = GetCommandLineA();
  std::fflush(stdout);
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    std::printf("clock_dpi: the program cannot be started again\n");
    return 1;
  }
  UniqueKernelHandle process(info.hProcess);
  UniqueKernelHandle thread(info.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}

LRESULT CALLBACK explorerClockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

LONG heightOf(const FontSpec* font) { return font ? logFontOf(font->handle.get()).lfHeight : 0; }

int tmHeightOf(const FontSpec* font) {
  WindowDc screen(nullptr);
  UniqueDc dc(CreateCompatibleDC(screen.get()));
  HGDIOBJ own = SelectObject(dc.get(), font->handle.get());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc.get(), &tm);
  SelectObject(dc.get(), own);
  return tm.tmHeight;
}

// The library's takeover of a clock window of this process, with one row
// in Tahoma 9 and one in Tahoma 14 bold.
class ClockDpi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registerWindowClass(CLOCK_CLASS, explorerClockProc);
    registerWindowClass("KvarnelTestWindow", DefWindowProcA);
  }

  void SetUp() override {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    notify_ = CreateWindowExA(0, "KvarnelTestWindow", "", WS_POPUP, 50, 50, 300, 80, nullptr,
                              nullptr, instance, nullptr);
    controller_ = CreateWindowExA(0, "KvarnelTestWindow", "controller", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, instance, nullptr);
    clock_ = CreateWindowExA(0, CLOCK_CLASS, "", WS_CHILD | WS_VISIBLE, 20, 4, 200, 70, notify_, nullptr,
                             instance, nullptr);
    ASSERT_TRUE(notify_ && controller_ && clock_);
    deleteKey(SETTINGS_KEY_PATH);
    resetClockSettings();
    UniqueKey key = createKey(SETTINGS_KEY_PATH);
    writeNumber(key.get(), VALUE_CLOCK_LINES, 2);
    writeUnits(key.get(), fontValueName(0), encodeFontValue(9, 400, 0, u"Tahoma"));
    writeUnits(key.get(), fontValueName(1), encodeFontValue(14, 700, 0, u"Tahoma"));
    writeUnits(key.get(), rowValueName(u'c', 0), encodeLineValue(1, 0, u"12:34"));
    writeUnits(key.get(), rowValueName(u'c', 1), encodeLineValue(2, 0, u"Friday"));
    HookState& h = hookState();
    h.controllerWindow = controller_;
    h.controllerProcess = GetCurrentProcessId();
    h.clockWindow = clock_;
    takeOverClockWindow(clock_);
    ASSERT_EQ(s().lines.size(), 6u);
    small_ = s().lines[1]->font;
    big_ = s().lines[4]->font;
    ASSERT_TRUE(small_ && big_);
  }
  void TearDown() override {
    if (hookState().previousWindowProc) SendMessageA(clock_, MSG_HOOK_DETACH, 0, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    DestroyWindow(notify_);
    DestroyWindow(controller_);
    deleteKey(SETTINGS_KEY_PATH);
  }

  ClockSettings& s() { return clockSettings(); }
  unsigned askSize() { return static_cast<unsigned>(SendMessageA(clock_, MSG_CLOCK_GET_SIZE, 0, 0)); }
  // The height the painter measures for the two rows in the fonts as they are.
  unsigned expectedHeight() {
    return static_cast<unsigned>(s().margins.above + tmHeightOf(small_) + tmHeightOf(big_));
  }

  HWND notify_ = nullptr;
  HWND controller_ = nullptr;
  HWND clock_ = nullptr;
  FontSpec* small_ = nullptr;
  FontSpec* big_ = nullptr;
};

TEST_F(ClockDpi, ThePrefixScalesTheScreen) {
  EXPECT_EQ(screenDpi(), SCALED_DPI);
  EXPECT_EQ(windowDpi(clock_), SCALED_DPI);
  EXPECT_EQ(windowDpi(nullptr), SCALED_DPI) << "without a window: the screen's";
}

// Points times the DPI over 72, the fraction dropped.
TEST_F(ClockDpi, FontsAreMadeForTheClockWindowsDpi) {
  EXPECT_EQ(s().fontDpi, SCALED_DPI);
  EXPECT_EQ(heightOf(small_), -18) << "9 points at 144 dpi";
  EXPECT_EQ(heightOf(big_), -28) << "14 points at 144 dpi";
  const struct {
    int dpi;
    int points;
    LONG height;
  } cases[] = {{96, 9, -12}, {96, 14, -18}, {96, 8, -10}, {120, 14, -23}, {144, 9, -18}, {192, 9, -24}};
  int weight = 400;
  for (const auto& c : cases) {
    useFontDpi(c.dpi);
    FontSpec* made = resolveFont("Tahoma", c.points, ++weight, 0);  // a request of its own: made now
    ASSERT_TRUE(made);
    EXPECT_EQ(heightOf(made), c.height) << c.points << " points at " << c.dpi << " dpi, made";
    EXPECT_EQ(heightOf(small_), c.dpi * 9 / -72) << "9 points made again at " << c.dpi << " dpi";
  }
}

// Fonts made for another DPI (a scale changed without signing out) are made
// again by the next size query or move of the clock: the same records, so
// every line keeps its font, and no GDI object is left behind.
TEST_F(ClockDpi, FontsAreMadeAgainWhenTheClocksDpiDiffers) {
  askSize();
  const int baseline = gdi_objects::liveCount();
  const unsigned scaled = expectedHeight();
  EXPECT_EQ(clockSizeHeight(askSize()), scaled);

  const struct {
    const char* what;
    void (*follow)(HWND clock);
  } triggers[] = {
      {"size query", [](HWND clock) { SendMessageA(clock, MSG_CLOCK_GET_SIZE, 0, 0); }},
      {"WM_WINDOWPOSCHANGED",
       [](HWND clock) { SetWindowPos(clock, nullptr, 22, 4, 200, 70, SWP_NOZORDER | SWP_NOACTIVATE); }},
  };
  for (const auto& t : triggers) {
    SCOPED_TRACE(t.what);
    ASSERT_TRUE(useFontDpi(96));
    ASSERT_EQ(heightOf(small_), -12);
    // Measured straight away, without following the clock's DPI: with the
    // metrics of the fonts as made again, never those of before.
    EXPECT_EQ(clockSizeHeight(renderClock(clock_, nullptr)), expectedHeight());
    EXPECT_LT(expectedHeight(), scaled);
    t.follow(clock_);
    EXPECT_EQ(s().fontDpi, SCALED_DPI);
    EXPECT_EQ(heightOf(small_), -18);
    EXPECT_EQ(heightOf(big_), -28);
    EXPECT_EQ(s().lines[1]->font, small_);
    EXPECT_EQ(s().lines[4]->font, big_);
    EXPECT_EQ(clockSizeHeight(askSize()), scaled);
  }
  EXPECT_FALSE(useFontDpi(SCALED_DPI)) << "the same DPI makes nothing again";
  EXPECT_EQ(gdi_objects::liveCount(), baseline);
}

}  // namespace

int main(int argc, char** argv) {
  if (screenDpi() != SCALED_DPI) {
    if (std::getenv(CHILD_VARIABLE)) {
      std::printf("clock_dpi: LogPixels %d did not take effect (LOGPIXELSY %d)\n", SCALED_DPI, screenDpi());
      return 1;
    }
    return runAgainAtScaledDpi();
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
