// KvarnelCheck.exe measures the clock a clean file gives as the clock itself
// does: the settings as the library would load them, the real fonts made at
// the DPI of the taskbar's clock, and the painter's own measurement; then
// compares it with the height of the taskbar's clock area.
#include <windows.h>

#include <ctime>
#include <memory>

#include "checker/settings_check.h"
#include "clock_render/clock_layout.h"
#include "clock_render/painter_win.h"
#include "clock_settings/clock_settings_win.h"
#include "clock_settings/font_request.h"
#include "shared/protocol.h"
#include "shared/stored_values.h"
#include "shared/tray_windows_win.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

// Windows 10's taskbar at 100 %; scaled with the DPI when no taskbar is
// found, since its height follows the scale too.
constexpr int DEFAULT_AREA_HEIGHT = 40;
constexpr int DEFAULT_DPI = 96;

struct ClockArea {
  int height = 0;  // 0: no limit
  int dpi = 0;
  bool found = false;
};

using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using ThreadAwareness = HANDLE(WINAPI*)();
using AwarenessOf = int(WINAPI*)(HANDLE);
constexpr int EFFECTIVE_DPI = 0;         // MDT_EFFECTIVE_DPI
constexpr int PER_MONITOR_AWARENESS = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE

template <typename Function>
Function lookUp(const char* module, const char* name) {
  HMODULE loaded = GetModuleHandleA(module);
  if (!loaded) loaded = LoadLibraryA(module);
  return loaded ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(loaded, name))) : nullptr;
}

// The DPI of the pixels this process reads the taskbar's windows in, so
// that the fonts are measured in the same pixels as the clock area. The
// clock window's own DPI is not it: for a window of a process that is not
// DPI-aware (the stand-in taskbar, Wine's DPI-unaware programs) it reads
// 96 while its rectangle comes in the screen's real pixels. A per-monitor
// aware thread reads real pixels of the monitor the window is on; any
// other reads the screen's DPI as LOGPIXELSY tells it. XP and 7 lack the
// newer functions, so they are looked up.
int measuringDpi(HWND window) {
  static const auto threadAwareness = lookUp<ThreadAwareness>("user32.dll", "GetThreadDpiAwarenessContext");
  static const auto awarenessOf = lookUp<AwarenessOf>("user32.dll", "GetAwarenessFromDpiAwarenessContext");
  static const auto dpiForMonitor = lookUp<DpiForMonitor>("shcore.dll", "GetDpiForMonitor");
  if (window && threadAwareness && awarenessOf && dpiForMonitor &&
      awarenessOf(threadAwareness()) == PER_MONITOR_AWARENESS) {
    UINT x = 0;
    UINT y = 0;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    if (monitor && SUCCEEDED(dpiForMonitor(monitor, EFFECTIVE_DPI, &x, &y)) && y > 0) return static_cast<int>(y);
  }
  WindowDc screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : DEFAULT_DPI;
}

// The notification area holds the clock at its own height on a horizontal
// taskbar; a vertical one gives the clock the height it asks for.
ClockArea findClockArea() {
  ClockArea area;
  HWND taskbar = findTaskbar();
  HWND notify = findNotifyArea(taskbar);
  HWND clock = findClock(notify);
  area.dpi = measuringDpi(clock ? clock : notify);
  RECT bar{};
  RECT notifyClient{};
  if (notify && GetWindowRect(taskbar, &bar) && GetClientRect(notify, &notifyClient)) {
    area.found = true;
    const bool vertical = bar.bottom - bar.top > bar.right - bar.left;
    area.height = vertical ? 0 : notifyClient.bottom;
    return area;
  }
  area.height = MulDiv(DEFAULT_AREA_HEIGHT, area.dpi, DEFAULT_DPI);
  return area;
}

// As the loader makes a line from its stored value, with the file's own
// font table in place of the font_N values.
std::unique_ptr<ClockLine> planLine(const ClockPlan& plan, const std::u16string& stored) {
  LineValue value = decodeLineValue(stored);
  auto line = std::make_unique<ClockLine>();
  if (value.fontIndex >= 0 && static_cast<std::size_t>(value.fontIndex) < plan.fonts.size()) {
    const FontEntry& font = plan.fonts[static_cast<std::size_t>(value.fontIndex)];
    line->font = resolveFont(narrowFace(font.face), font.size, font.weight, font.codePage);
  }
  line->effect = value.effect;
  line->format = std::move(value.format);
  return line;
}

void loadPlan(const ClockPlan& plan) {
  ClockSettings& s = clockSettings();
  for (int row = 0; row < plan.rowCount; ++row) {
    for (int column = 0; column < 3; ++column) {
      const std::vector<std::u16string>& texts = plan.rows.texts[column];
      const std::size_t at = static_cast<std::size_t>(row);
      s.lines.push_back(at < texts.size() && !texts[at].empty() ? planLine(plan, texts[at]) : nullptr);
    }
  }
  s.rowSpacing = plan.rows.spacing;
  s.margins = ClockMargins{plan.margins[0], plan.margins[1], plan.margins[2], plan.margins[3]};
  std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) s.clockTime = *local;
}

// Each row's bottom edge, from the heights of the fonts the painter measured
// with, placed by the painter's own layout rules.
std::vector<long long> rowBottoms(HDC work) {
  const ClockSettings& s = clockSettings();
  std::vector<long long> bottoms;
  ClockLayout layout = startLayout(s.margins, s.rowSpacing);
  HGDIOBJ own = GetCurrentObject(work, OBJ_FONT);
  TEXTMETRICA ownMetrics{};
  GetTextMetricsA(work, &ownMetrics);
  bool anyText = false;
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    if (i % 3 == 0) {
      if (i > 0) bottoms.push_back(anyText ? layout.top + layout.rowHeight : -1);
      beginRow(layout, static_cast<int>(i / 3));
      anyText = false;
    }
    const ClockLine* line = s.lines[i].get();
    if (!line) continue;
    TEXTMETRICA metrics = ownMetrics;
    if (line->font && line->font->handle) {
      SelectObject(work, line->font->handle.get());
      GetTextMetricsA(work, &metrics);
      SelectObject(work, own);
    }
    addItem(layout, metrics.tmHeight, 0, line->effect);
    anyText = true;
  }
  if (!s.lines.empty()) bottoms.push_back(anyText ? layout.top + layout.rowHeight : -1);
  return bottoms;
}

ClockHeight measureOnWindows(const ClockPlan& plan) {
  ClockHeight result;
  result.outcome = ClockHeight::Outcome::Failed;
  const ClockArea area = findClockArea();
  // A window of our own plays the clock: the painter measures for a window.
  HWND clock = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, area.height > 0 ? area.height : 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!clock) return result;
  try {
    useFontDpi(area.dpi);
    loadPlan(plan);
    const unsigned size = renderClock(clock, nullptr);
    if (size != 0 && workContext()) {
      result.outcome = ClockHeight::Outcome::Measured;
      result.height = static_cast<int>(clockSizeHeight(size));
      result.areaHeight = area.height;
      result.taskbarFound = area.found;
      result.dpi = clockSettings().fontDpi;
      result.rowBottoms = rowBottoms(workContext());
    }
  } catch (...) {
    result = ClockHeight{};
    result.outcome = ClockHeight::Outcome::Failed;
  }
  releaseBuffers();
  releaseSettings();
  DestroyWindow(clock);
  return result;
}

}  // namespace

ClockMeasurer platformClockMeasurer() { return measureOnWindows; }

}  // namespace kvarnel
