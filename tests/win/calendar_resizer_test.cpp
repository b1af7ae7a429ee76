// Resizer on the real calendar dialog: the template's controls, moved by
// their anchors when the dialog changes size.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>

#include "calendar/calendar_ids.h"
#include "calendar/resizer_layout.h"
#include "calendar/resizer_win.h"

using namespace kvarnel;

namespace {

// Returning FALSE for every message leaves all handling to the dialog manager, so any control
// movement a test sees comes from the resizer or from the test itself.
INT_PTR CALLBACK plainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// SetUp records the starting rectangle of each id listed here. An id left out would be compared
// with an empty rectangle in expectMoved.
const int CONTROL_IDS[] = {IDC_CALENDAR_GRID, IDC_PREVIOUS_YEAR, IDC_PREVIOUS_MONTH,
                           IDC_TODAY,         IDC_NEXT_MONTH,    IDC_NEXT_YEAR};

// Client coordinates make the result independent of where the dialog stands on the screen. A
// missing control is reported here, but the caller still gets a rectangle, which then means
// nothing.
RECT rectInDialog(HWND dialog, int id) {
  RECT r{};
  HWND control = GetDlgItem(dialog, id);
  EXPECT_NE(control, nullptr) << "control " << id;
  GetWindowRect(control, &r);
  // A RECT has the layout of two POINTs, so a count of 2 converts both corners.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// RECT has no equality operator. Comparing text also makes a failure print all four edges.
std::string show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Equal left and right offsets move a rectangle; a right offset alone widens it. The calendar grid
// is checked the second way and the buttons the first.
RECT shifted(RECT r, int dLeft, int dTop, int dRight, int dBottom) {
  return {r.left + dLeft, r.top + dTop, r.right + dRight, r.bottom + dBottom};
}

class ResizerOnDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CALENDAR), nullptr,
                                 plainDialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    RECT window, client;
    GetWindowRect(dialog_, &window);
    GetClientRect(dialog_, &client);
    // SetWindowPos takes the outer size while layout takes the client size, so both are kept. The
    // frame between them is constant, and the same dx must appear in each.
    windowWidth_ = window.right - window.left;
    windowHeight_ = window.bottom - window.top;
    clientWidth_ = client.right;
    clientHeight_ = client.bottom;
    for (int id : CONTROL_IDS) initial_[id] = rectInDialog(dialog_, id);
  }
  void TearDown() override { DestroyWindow(dialog_); }

  void registerCalendarControls(Resizer& resizer) {
    for (const ControlAnchor& a : CALENDAR_ANCHORS) {
      resizer.registerControl(a.id, a.flags, a.factors.left, a.factors.right, a.factors.top,
                              a.factors.bottom);
    }
  }

  // Grows the dialog's window by dx, dy over its template size and lays the
  // controls out for the new client size, as the calendar does.
  void resizeBy(Resizer& resizer, int dx, int dy) {
    SetWindowPos(dialog_, nullptr, 0, 0, windowWidth_ + dx, windowHeight_ + dy,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(dialog_, &client);
    ASSERT_EQ(client.right, clientWidth_ + dx);
    ASSERT_EQ(client.bottom, clientHeight_ + dy);
    resizer.layout(client.right, client.bottom, dialog_);
  }

  // The offsets are totals since SetUp, not the step since the previous layout.
  void expectMoved(int id, int dLeft, int dTop, int dRight, int dBottom) {
    EXPECT_EQ(show(rectInDialog(dialog_, id)), show(shifted(initial_[id], dLeft, dTop, dRight, dBottom)))
        << "control " << id;
  }

  HWND dialog_ = nullptr;
  int windowWidth_ = 0, windowHeight_ = 0, clientWidth_ = 0, clientHeight_ = 0;
  std::map<int, RECT> initial_;
};

TEST_F(ResizerOnDialog, TemplateHasTheSixControls) {
  for (int id : CONTROL_IDS) EXPECT_NE(GetDlgItem(dialog_, id), nullptr) << id;
  // The grid spans the dialog; the buttons sit in one row under it.
  EXPECT_EQ(initial_[IDC_CALENDAR_GRID].left, 0);
  EXPECT_EQ(initial_[IDC_CALENDAR_GRID].top, 0);
  EXPECT_EQ(initial_[IDC_NEXT_YEAR].right, initial_[IDC_CALENDAR_GRID].right);
  for (int id : {IDC_PREVIOUS_MONTH, IDC_TODAY, IDC_NEXT_MONTH, IDC_NEXT_YEAR}) {
    EXPECT_EQ(initial_[id].top, initial_[IDC_PREVIOUS_YEAR].top) << id;
  }
  // The bottom of a RECT is exclusive, so a button that starts exactly at the grid's bottom edge
  // passes.
  EXPECT_GT(initial_[IDC_PREVIOUS_YEAR].top, initial_[IDC_CALENDAR_GRID].bottom - 1);
}

TEST_F(ResizerOnDialog, ControlsFollowTheClientSize) {
  Resizer resizer;
  registerCalendarControls(resizer);
  resizer.layout(0, 0, dialog_);  // captures the template's layout
  for (int id : CONTROL_IDS) expectMoved(id, 0, 0, 0, 0);

  struct Case {
    const char* what;
    int dx, dy;
    int centred;  // the move of "<", "!" and ">"
  } cases[] = {
      {"10 wider", 10, 0, 5},
      {"3 wider", 3, 0, 1},    // 1.5 truncated
      {"3 narrower", -3, 0, -1},
      {"12 taller", 0, 12, 0},
      {"wider and taller", 20, 6, 10},
      {"back to the template", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resizeBy(resizer, c.dx, c.dy);
    expectMoved(IDC_CALENDAR_GRID, 0, 0, c.dx, c.dy);
    expectMoved(IDC_PREVIOUS_YEAR, 0, c.dy, 0, c.dy);
    for (int id : {IDC_PREVIOUS_MONTH, IDC_TODAY, IDC_NEXT_MONTH}) {
      expectMoved(id, c.centred, c.dy, c.centred, c.dy);
    }
    expectMoved(IDC_NEXT_YEAR, c.dx, c.dy, c.dx, c.dy);
  }
}

TEST_F(ResizerOnDialog, ZeroSizeUsesTheWindowsClientSize) {
  Resizer resizer;
  registerCalendarControls(resizer);
  resizer.layout(0, 0, dialog_);
  SetWindowPos(dialog_, nullptr, 0, 0, windowWidth_ + 10, windowHeight_ + 4,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  resizer.layout(0, 0, nullptr);
  expectMoved(IDC_NEXT_YEAR, 10, 4, 10, 4);
  expectMoved(IDC_TODAY, 5, 4, 5, 4);
}

TEST_F(ResizerOnDialog, LayoutWithoutAWindowDoesNothing) {
  Resizer resizer;
  registerCalendarControls(resizer);
  resizer.layout(300, 300, nullptr);
  SetWindowPos(dialog_, nullptr, 0, 0, windowWidth_ + 10, windowHeight_,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // The first call with the window is the capture, at the size it has now.
  resizer.layout(0, 0, dialog_);
  for (int id : CONTROL_IDS) expectMoved(id, 0, 0, 0, 0);
}

TEST_F(ResizerOnDialog, SecondRegistrationOfAnIdIsIgnored) {
  Resizer resizer;
  resizer.registerControl(IDC_PREVIOUS_MONTH, ANCHOR_LEFT_SCALED | ANCHOR_RIGHT_SCALED, 0.5f, 0.5f, 0, 0);
  resizer.registerControl(IDC_PREVIOUS_MONTH, ANCHOR_LEFT | ANCHOR_RIGHT, 0, 0, 0, 0);
  resizer.layout(0, 0, dialog_);
  resizeBy(resizer, 10, 0);
  expectMoved(IDC_PREVIOUS_MONTH, 5, 0, 5, 0);
}

TEST_F(ResizerOnDialog, RegistrationAfterTheCaptureTakesTheControlAtOnce) {
  Resizer resizer;
  resizer.layout(0, 0, dialog_);  // the window and its size are known now
  resizer.registerControl(IDC_NEXT_YEAR, ANCHOR_LEFT | ANCHOR_RIGHT, 0, 0, 0, 0);
  // Moved by hand after the registration: the layout starts from where the
  // control was when it was registered.
  HWND nextYear = GetDlgItem(dialog_, IDC_NEXT_YEAR);
  SetWindowPos(nextYear, nullptr, 3, 3, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  resizeBy(resizer, 10, 0);
  expectMoved(IDC_NEXT_YEAR, 10, 0, 10, 0);
}

TEST_F(ResizerOnDialog, MissingControlsAreSkipped) {
  Resizer resizer;
  resizer.registerControl(4242, ANCHOR_RIGHT, 0, 0, 0, 0);
  registerCalendarControls(resizer);
  resizer.layout(0, 0, dialog_);
  resizeBy(resizer, 10, 0);
  expectMoved(IDC_NEXT_YEAR, 10, 0, 10, 0);
}

// Counts the moves a control is asked to make.
int g_positionChanges = 0;
WNDPROC g_buttonProc = nullptr;
// Windows sends this message before a position change, even when the requested place equals the
// present one, so it counts requests and not just visible moves.
LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WINDOWPOSCHANGING) ++g_positionChanges;
  return CallWindowProcW(g_buttonProc, window, message, wParam, lParam);
}

TEST_F(ResizerOnDialog, ControlsInPlaceAreNotTouched) {
  Resizer resizer;
  registerCalendarControls(resizer);
  resizer.layout(0, 0, dialog_);
  HWND today = GetDlgItem(dialog_, IDC_TODAY);
  g_buttonProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(today, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProc)));
  g_positionChanges = 0;
  resizeBy(resizer, 0, 0);
  EXPECT_EQ(g_positionChanges, 0);
  resizeBy(resizer, 2, 0);  // "!" moves by 1
  EXPECT_EQ(g_positionChanges, 1);
  g_positionChanges = 0;
  resizeBy(resizer, 3, 0);  // still 1: in place already
  EXPECT_EQ(g_positionChanges, 0);
  SetWindowLongPtrW(today, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_buttonProc));
}

TEST_F(ResizerOnDialog, NewDialogAfterTheOldOneIsDestroyed) {
  Resizer resizer;
  registerCalendarControls(resizer);
  resizer.layout(0, 0, dialog_);
  resizeBy(resizer, 40, 0);
  DestroyWindow(dialog_);
  SetUp();  // a new dialog from the template, at its template size
  if (HasFatalFailure()) return;
  resizer.layout(0, 0, dialog_);  // captures the new dialog
  resizeBy(resizer, 10, 0);
  expectMoved(IDC_NEXT_YEAR, 10, 0, 10, 0);
  expectMoved(IDC_TODAY, 5, 0, 5, 0);
}

}  // namespace
