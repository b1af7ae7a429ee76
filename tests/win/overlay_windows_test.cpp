// The overlays against a Windows 11 taskbar of this process's own (a
// Shell_TrayWnd with an island and no classic clock): nothing of theirs
// grows over 1,000 reloads and 100 rebuilds of the taskbar.
#include <gtest/gtest.h>

#include <windows.h>

#include "overlay/overlay_win.h"
#include "shared/protocol.h"
#include "tools/probes/gdi_objects_win.h"
#include "tools/standin_taskbar/wine_tray_win.h"

using namespace kvarnel;

namespace {

// The name differs from the shared CONTROLLER_CLASS, so a lookup by that class cannot find this
// window.
constexpr char CONTROLLER_STAND_IN[] = "KvarnelTestController";

// Fills the bar with a stock brush, which is neither created nor deleted, so painting adds nothing
// to the GDI counts. BeginPaint and EndPaint must stay even for an empty paint: they validate the
// window, and without them WM_PAINT would keep coming.
LRESULT CALLBACK barProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void registerClass(const char* name) {
  WNDCLASSA c{};
  c.lpfnWndProc = barProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = name;
  RegisterClassA(&c);
}

// Handles what is queued but stops after 1000 messages, so a window that keeps asking for paint
// cannot hang the test.
void pump() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&msg);
}

struct Counts {
  int gdi = 0;
  int handles = 0;
};
Counts counts() { return Counts{gdi_objects::liveCount(), gdi_objects::liveHandles()}; }

class OverlayWindows : public ::testing::Test {
 protected:
  // Window classes last as long as the process, so they are registered once, before any SetUp
  // creates windows from them.
  static void SetUpTestSuite() {
    standin::hideWineTray();
    registerClass(TASKBAR_CLASS);
    registerClass(ISLAND_CLASS);
    registerClass(CONTROLLER_STAND_IN);
  }
  void SetUp() override {
    controller_ = CreateWindowExA(0, CONTROLLER_STAND_IN, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(controller_);
    makeTaskbar();
  }
  void TearDown() override {
    // Runs even when a failed ASSERT left the test early. After a full run it is the second stop,
    // so stopOverlays must bear being called twice.
    stopOverlays();
    // The island is a child window and goes with the taskbar.
    DestroyWindow(taskbar_);
    DestroyWindow(controller_);
  }
  void makeTaskbar() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // A strip 48 pixels high along the bottom edge: on a 1080-pixel screen it starts at 1032. The
    // island below covers it whole.
    taskbar_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TASKBAR_CLASS, "", WS_POPUP | WS_VISIBLE, 0,
                               height - 48, width, 48, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    CreateWindowExA(0, ISLAND_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, width, 48, taskbar_, nullptr,
                    GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(taskbar_);
  }
  // Explorer builds a new taskbar: the old one goes, the next look finds
  // the new one.
  void rebuild() {
    // Destroyed first, since makeTaskbar overwrites the handle and two bars would otherwise stand
    // at once.
    DestroyWindow(taskbar_);
    makeTaskbar();
    checkTaskbars();
    pump();
  }
  void reload() {
    reloadOverlays(OverlayOptions{});
    pump();
  }

  HWND controller_ = nullptr;
  HWND taskbar_ = nullptr;
};

TEST_F(OverlayWindows, NothingGrowsOverAThousandReloadsAndAHundredRebuilds) {
  startOverlays(GetModuleHandleA(nullptr), controller_, OverlayOptions{});
  pump();
  ASSERT_EQ(overlayCount(), 1);
  HWND first = FindWindowA(OVERLAY_CLASS, nullptr);
  ASSERT_TRUE(first && IsWindowVisible(first));
  // What Wine keeps after the first of each is settled here.
  for (int i = 0; i < 5; ++i) {
    reload();
    rebuild();
  }
  const Counts warm = counts();
  // Without this, a counter that yields 0 each time would pass every equality below as 0 == 0.
  ASSERT_GT(warm.gdi, 0) << "this process's GDI objects cannot be counted";
  ASSERT_GT(warm.handles, 0);
  for (int i = 0; i < 1000; ++i) reload();
  EXPECT_EQ(overlayCount(), 1);
  const Counts reloaded = counts();
  EXPECT_EQ(reloaded.gdi, warm.gdi) << "GDI objects grew over the reloads";
  EXPECT_EQ(reloaded.handles, warm.handles) << "handles grew over the reloads";
  for (int i = 0; i < 100; ++i) rebuild();
  EXPECT_EQ(overlayCount(), 1);
  EXPECT_FALSE(IsWindow(first)) << "the first taskbar's overlay outlived it";
  // Compared with the same warm baseline as the reloads, so slow growth across both phases shows
  // too.
  const Counts rebuilt = counts();
  EXPECT_EQ(rebuilt.gdi, warm.gdi) << "GDI objects grew over the rebuilds";
  EXPECT_EQ(rebuilt.handles, warm.handles) << "handles grew over the rebuilds";
  stopOverlays();
  EXPECT_EQ(overlayCount(), 0);
  EXPECT_EQ(FindWindowA(OVERLAY_CLASS, nullptr), nullptr);
}

}  // namespace
