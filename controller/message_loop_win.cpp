#include "controller/message_loop_win.h"

#include <windows.h>

#include "calendar/calendar_win.h"
#include "controller/settings_watch_win.h"

namespace kvarnel {

namespace {

// False on WM_QUIT. The calendar is a Unicode dialog: its messages are
// fetched and dispatched as Unicode, as are the controller's, which Windows
// converts for its ANSI procedure.
bool drainMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    if (handleCalendarMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace

// MWMO_INPUTAVAILABLE: a message that came before the wait (seen by an
// earlier peek but left in the queue) ends the wait too, so none waits for
// the next one.
void runMessageLoop(SettingsWatchRuntime& w, SettingsReload reload) {
  for (;;) {
    lookAtFileIfDue(w, reload);
    HANDLE change = settingsChangeHandle(w);
    const DWORD handles = change ? 1 : 0;
    const DWORD woke = MsgWaitForMultipleObjectsEx(handles, handles ? &change : nullptr, settingsWaitMs(w),
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (handles && woke == WAIT_OBJECT_0) {
      takeFolderChange(w);
    } else if (woke == WAIT_FAILED && handles) {
      // A handle the wait refuses would end every wait at once: poll instead.
      dropFolderWatch(w);
    }
    if (!drainMessages()) return;
  }
}

}  // namespace kvarnel
