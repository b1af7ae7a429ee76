// The mouse messages that the taken-over clock window posts on to the
// controller window, unchanged. The clock's window procedure has a case for
// each; the controller lets each through the message filter of an elevated
// process.
#pragma once

#include <windows.h>

namespace kvarnel {

constexpr UINT FORWARDED_MOUSE_MESSAGES[] = {
    WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
    WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP,   WM_XBUTTONDOWN, WM_XBUTTONUP,
    WM_MOUSEWHEEL,  WM_CONTEXTMENU, WM_DROPFILES,
};

}  // namespace kvarnel
