#include "controller/kvarnel_menu_win.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "controller/autostart_win.h"
#include "controller/settings_choice.h"
#include "shared/box_texts.h"
#include "shared/message_box_win.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

enum MenuCommand : UINT {
  COMMAND_EDIT = 1,
  COMMAND_OPEN_FOLDER,
  COMMAND_CHECK,
  COMMAND_AUTOSTART,
  COMMAND_ABOUT,
  COMMAND_STOP,
};

constexpr char16_t CHECKER_LEAF[] = u"KvarnelCheck.exe";
constexpr char16_t NOTEPAD_LEAF[] = u"notepad.exe";

// The menu's process-wide state, on the controller's thread.
struct MenuState {
  HWND controllerWindow = nullptr;
  const ProgramPaths* paths = nullptr;
  bool comReady = false;
};

MenuState g_menu;

using UniqueMenu = UniqueHandle<HMENU, &::DestroyMenu>;

std::u16string quoted(const std::u16string& path) { return u"\"" + path + u"\""; }

std::u16string leafOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The shell's folder windows and verbs want COM on the calling thread. Once
// for the program's life: a folder window opened from here may still be
// talking to us when the command returns.
void needCom(MenuState& m) {
  if (m.comReady) return;
  const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  m.comReady = SUCCEEDED(result) || result == RPC_E_CHANGED_MODE;
}

// Starts `application` by its full path, never by a search.
bool startProgram(const std::u16string& application, const std::u16string& arguments, DWORD flags,
                  const std::u16string& folder) {
  std::u16string commandLine = quoted(application) + u" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(wide(application.c_str()), wide(&commandLine[0]), nullptr, nullptr, FALSE, flags, nullptr,
                      folder.empty() ? nullptr : wide(folder.c_str()), &startup, &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

std::u16string systemFolder() {
  wchar_t buffer[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::u16string();
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

// The editor the user chose for the file's type ("edit" verb), else Notepad.
// Never the "open" or default verb: a settings path may name a .bat or a
// .lnk, which would be run.
void editSettings(MenuState& m) {
  const ProgramPaths& p = *m.paths;
  needCom(m);
  SHELLEXECUTEINFOW edit{};
  edit.cbSize = sizeof(edit);
  edit.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  edit.lpVerb = L"edit";
  edit.lpFile = wide(p.settings.c_str());
  edit.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&edit)) return;
  const std::u16string system = systemFolder();
  if (!system.empty() && startProgram(joinPath(system, NOTEPAD_LEAF), quoted(p.settings), 0, u"")) return;
  showBox(editorFailedText(utf8(p.settings)).c_str(), KVARNEL_CAPTION);
}

// A shell item of a full path; null when the path does not exist.
PIDLIST_ABSOLUTE itemOf(const std::u16string& path) {
  PIDLIST_ABSOLUTE item = nullptr;
  if (FAILED(SHParseDisplayName(wide(path.c_str()), nullptr, &item, 0, nullptr))) return nullptr;
  return item;
}

// The folder window with the settings file selected; a file not made yet
// has its folder opened.
void openSettingsFolder(MenuState& m) {
  const ProgramPaths& p = *m.paths;
  needCom(m);
  const std::u16string folder = folderOf(p.settings);
  if (PIDLIST_ABSOLUTE file = itemOf(p.settings)) {
    const HRESULT result = SHOpenFolderAndSelectItems(file, 0, nullptr, 0);
    CoTaskMemFree(file);
    if (SUCCEEDED(result)) return;
  }
  // The folder's own item, shown by the shell: a folder has no program of
  // its own to run.
  if (PIDLIST_ABSOLUTE item = itemOf(folder)) {
    SHELLEXECUTEINFOW show{};
    show.cbSize = sizeof(show);
    show.fMask = SEE_MASK_IDLIST | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    show.lpIDList = item;
    show.nShow = SW_SHOWNORMAL;
    const BOOL shown = ShellExecuteExW(&show);
    CoTaskMemFree(item);
    if (shown) return;
  }
  showBox(folderFailedText(utf8(folder)).c_str(), KVARNEL_CAPTION);
}

// KvarnelCheck.exe beside this Kvarnel.exe, in a console of its own (it waits
// for Enter there, so that its report stays readable).
void checkSettings(const MenuState& m) {
  const ProgramPaths& p = *m.paths;
  const std::u16string checker = joinPath(p.programFolder, CHECKER_LEAF);
  const DWORD attributes = GetFileAttributesW(wide(checker.c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !startProgram(checker, quoted(p.settings), CREATE_NEW_CONSOLE, folderOf(p.settings))) {
    showBox(checkerMissingText(utf8(checker)).c_str(), KVARNEL_CAPTION);
  }
}

void toggleAutostart(const MenuState& m) {
  const bool on = autostartState(*m.paths) != AutostartState::On;
  if (!setAutostart(on, *m.paths)) showBox(autostartFailedText().c_str(), KVARNEL_CAPTION);
}

void showAbout(const MenuState& m) {
  showBox(aboutText(utf8(m.paths->settings)).c_str(), ABOUT_CAPTION, MB_ICONINFORMATION);
}

void runCommand(MenuState& m, UINT command) {
  switch (command) {
    case COMMAND_EDIT:
      editSettings(m);
      break;
    case COMMAND_OPEN_FOLDER:
      openSettingsFolder(m);
      break;
    case COMMAND_CHECK:
      checkSettings(m);
      break;
    case COMMAND_AUTOSTART:
      toggleAutostart(m);
      break;
    case COMMAND_ABOUT:
      showAbout(m);
      break;
    case COMMAND_STOP:
      // The way a second start's Yes ends us: the clock goes back first.
      PostMessageA(m.controllerWindow, WM_ENDSESSION, 1, 0);
      break;
    default:
      break;
  }
}

void addItem(HMENU menu, UINT command, const std::u16string& text, UINT flags = MF_STRING) {
  AppendMenuW(menu, flags, command, wide(text.c_str()));
}

UniqueMenu buildMenu(const MenuState& m, const std::vector<AddedMenuItem>& added) {
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return menu;
  HMENU h = menu.get();
  addItem(h, COMMAND_EDIT, u"&Edit " + leafOf(m.paths->settings));
  addItem(h, COMMAND_OPEN_FOLDER, u"&Open its folder");
  addItem(h, COMMAND_CHECK, u"&Check it");
  AppendMenuW(h, MF_SEPARATOR, 0, nullptr);
  switch (autostartState(*m.paths)) {
    case AutostartState::On:
      addItem(h, COMMAND_AUTOSTART, u"Start with &Windows", MF_STRING | MF_CHECKED);
      break;
    case AutostartState::Off:
      addItem(h, COMMAND_AUTOSTART, u"Start with &Windows");
      break;
    case AutostartState::TurnedOffInTaskManager:
      // Windows skips the Run value at logon whatever we write there; the
      // user turns it on again where it was turned off.
      addItem(h, COMMAND_AUTOSTART, u"Start with &Windows: turned off in Task Manager's Startup list",
              MF_STRING | MF_GRAYED);
      break;
  }
  for (const AddedMenuItem& item : added) addItem(h, item.command, item.text);
  AppendMenuW(h, MF_SEPARATOR, 0, nullptr);
  addItem(h, COMMAND_ABOUT, u"&About Kvarnel");
  AppendMenuW(h, MF_SEPARATOR, 0, nullptr);
  addItem(h, COMMAND_STOP, u"&Stop Kvarnel");
  return menu;
}

}  // namespace

void setKvarnelMenuContext(HWND controllerWindow, const ProgramPaths* paths) {
  g_menu.controllerWindow = controllerWindow;
  g_menu.paths = paths;
}

UINT showKvarnelMenu(HWND owner, POINT screenPoint, const std::vector<AddedMenuItem>& added) {
  MenuState& m = g_menu;
  if (!m.paths) return 0;
  try {
    UniqueMenu menu = buildMenu(m, added);
    if (!menu) return 0;
    // A popup menu closes on a click elsewhere only while its owner is the
    // foreground window; the posted null message lets it close at once
    // when the user picks nothing.
    SetForegroundWindow(owner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
        menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screenPoint.x, screenPoint.y, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    menu.reset();
    if (chosen >= FIRST_ADDED_MENU_COMMAND) return chosen;
    runCommand(m, chosen);
  } catch (...) {
    // Out of memory for a text: the menu is not shown, the program goes on.
  }
  return 0;
}

}  // namespace kvarnel
