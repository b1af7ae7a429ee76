// Kvarnel's own menu: the settings file, its folder, the checker, start
// with Windows, About and Stop, for any window of ours that the user
// right-clicks (the calendar, a clock window of our own).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "controller/program_paths_win.h"

namespace kvarnel {

// An item a caller adds for its own window; its command is returned to it.
struct AddedMenuItem {
  UINT command;         // FIRST_ADDED_MENU_COMMAND or above
  std::u16string text;  // with its mnemonic: u"&Notifications"
};
constexpr UINT FIRST_ADDED_MENU_COMMAND = 0x100;

// What the commands work on, handed in once at start; `paths` must outlive
// every menu.
void setKvarnelMenuContext(HWND controllerWindow, const ProgramPaths* paths);

// Shows the menu at `screenPoint` for `owner` (a visible window of this
// thread, which comes forward so that a click elsewhere closes the menu),
// with `added` above About. Runs the menu's own commands; returns the
// command of an added item when the user chose one, else 0.
UINT showKvarnelMenu(HWND owner, POINT screenPoint, const std::vector<AddedMenuItem>& added = {});

}  // namespace kvarnel
