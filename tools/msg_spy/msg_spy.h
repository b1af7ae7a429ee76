// The message spy of the end-to-end tests: a hook library that reports the
// messages the controller window and the taskbar's clock window receive,
// sent or posted, to a report window of the test. Installed as a global hook before Kvarnel starts, so that not
// even the first message is missed.
#pragma once

namespace spy {

constexpr char REPORT_CLASS[] = "KvarnelSpyReport";
// Posted to the report window: wParam the message, lParam its wParam (the
// timer id of a WM_TIMER, say), cut to the width of an LPARAM.
constexpr unsigned SPY_REPORT = 0x8000 + 0x50;        // to the controller window
constexpr unsigned SPY_REPORT_CLOCK = 0x8000 + 0x51;  // to the clock window
// Posted right after the SPY_REPORT_CLOCK of a WM_TIMER or WM_PAINT that the
// clock window takes from its queue: lParam a digest of the pixels the clock
// window shows at that moment, so before the message is handled (the last
// paint's result, read on the clock's own thread, where no paint can be
// half done).
constexpr unsigned SPY_REPORT_CLOCK_SHOWN = 0x8000 + 0x52;

constexpr char CALL_WND_PROC_EXPORT[] = "spyCallWndProc";
constexpr char GET_MESSAGE_EXPORT[] = "spyGetMessage";
// A WH_CBT hook that refuses the creation of the controller window (class
// and title as Kvarnel makes it), so that a test sees how Kvarnel takes a
// failed window creation.
constexpr char REFUSE_CONTROLLER_WINDOW_EXPORT[] = "spyRefuseControllerWindow";

}  // namespace spy
