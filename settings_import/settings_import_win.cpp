#include "settings_import/settings_import_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings_import/file_text.h"
#include "shared/box_texts.h"
#include "shared/message_box_win.h"
#include "shared/name_lists.h"
#include "shared/registry_win.h"
#include "shared/settings_key.h"
#include "shared/stored_values.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr DWORD LOCK_RETRY_STEP_MS = 100;
constexpr DWORD READ_CHUNK_BYTES = 65536;

std::string narrowUtf8(const wchar_t* wide, int units) {
  int bytes = units <= 0 ? 0 : WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide, units, out.data(), bytes, nullptr, nullptr);
  return out;
}

// The name the checker prints the file by when run in its folder, so that
// the box quotes KvarnelCheck.exe's own line.
std::string shownName(const std::string& fullPath) {
  const std::size_t slash = fullPath.find_last_of("\\/");
  return slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
}

std::string fullPathOf(const wchar_t* name) {
  wchar_t buffer[MAX_PATH * 4] = {};
  const DWORD room = static_cast<DWORD>(sizeof(buffer) / sizeof(buffer[0]));
  DWORD length = GetFullPathNameW(name, room, buffer, nullptr);
  if (length == 0 || length >= room) return narrowUtf8(name, static_cast<int>(std::wcslen(name)));
  return narrowUtf8(buffer, static_cast<int>(length));
}

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.size = joinedHalves(info.nFileSizeHigh, info.nFileSizeLow);
  stamp.lastWrite = joinedHalves(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

FileRead whyNotOpened(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FileRead::Missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileRead::Held;
    default:
      return FileRead::Refused;
  }
}

// All `bytes.size()` bytes; a file that ends sooner was cut while we read.
FileRead readAll(HANDLE file, std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, READ_CHUNK_BYTES));
    if (!ReadFile(file, &bytes[done], want, &got, nullptr)) {
      return GetLastError() == ERROR_LOCK_VIOLATION ? FileRead::Held : FileRead::Refused;
    }
    if (got == 0) return FileRead::Unsettled;
    done += got;
  }
  return FileRead::Read;
}

// The key as this import wants it, name by name: a value to set, or none
// for a value to delete. Later entries of one name replace earlier ones, as
// later writes would.
using WantedValues = std::map<std::u16string, std::optional<RegValue>>;

void want(WantedValues& wanted, const ImmediateWrite& write) {
  switch (write.type) {
    case ImmediateWrite::Type::None:
      break;
    case ImmediateWrite::Type::Dword:
      wanted[write.name] = dwordValue(write.number);
      break;
    case ImmediateWrite::Type::String:
      wanted[write.name] = stringValue(write.text);
      break;
    case ImmediateWrite::Type::Delete:
      wanted[write.name] = std::nullopt;
      break;
  }
}

void wantRowText(WantedValues& wanted, char16_t letter, int row, const std::vector<std::u16string>& list) {
  std::size_t k = static_cast<std::size_t>(row);
  std::optional<RegValue> value;
  if (k < list.size() && !list[k].empty()) value = stringValue(list[k]);
  wanted[rowValueName(letter, row)] = std::move(value);
}

void wantRows(WantedValues& wanted, const ClockRows& rows, int count) {
  for (int k = 0; k < count; ++k) {
    wantRowText(wanted, u'l', k, rows.texts[ALIGN_LEFT]);
    wantRowText(wanted, u'r', k, rows.texts[ALIGN_RIGHT]);
    wantRowText(wanted, u'c', k, rows.texts[ALIGN_CENTRE]);
    // Only rows with a text in another zone store their zones: a key of
    // local rows reads as an older import wrote it.
    const std::u16string zones = rowZones(rows, k);
    std::optional<RegValue> zoned;
    if (!zones.empty()) zoned = stringValue(zones);
    wanted[rowValueName(u'z', k)] = std::move(zoned);
    std::size_t row = static_cast<std::size_t>(k);
    std::optional<RegValue> space;
    if (row < rows.spacing.size() && rows.spacing[row] != 0) space = dwordValue(rows.spacing[row]);
    wanted[rowValueName(u'v', k)] = std::move(space);
  }
  wanted[VALUE_CLOCK_LINES] = dwordValue(count);
}

// What must change for the key, as it is now, to hold this import: only
// values that differ, and the deletion of row, font and zone values that earlier
// imports wrote and this one does not (found in the listing of the key, so
// that neither a stored count nor a guess decides what goes). Values of no
// import's (the calendar's place, names the file did not give) stay.
std::vector<ValueChange> changesFor(const ImportPlan& plan, const std::u16string& calendarWeekDays,
                                   const KeyValues& current) {
  WantedValues wanted;
  for (const ImmediateWrite& write : plan.writes) {
    if (write.type == ImmediateWrite::Type::Delete && write.name == VALUE_CALENDAR_WEEK_DAYS &&
        !calendarWeekDays.empty()) {
      wanted[write.name] = stringValue(calendarWeekDays);
      continue;
    }
    want(wanted, write);
  }
  wantRows(wanted, plan.state.rows, plan.rowCount);
  for (const auto& [name, value] : current) {
    if (wanted.count(name) == 0 && isLeftoverValue(name, plan.rowCount, plan.state.fonts.size(), plan.state.zones.size())) {
      wanted[name] = std::nullopt;
    }
  }
  std::vector<ValueChange> changes;
  for (auto& [name, value] : wanted) {
    auto now = current.find(name);
    if (!value) {
      if (now != current.end()) changes.push_back(ValueChange{name, true, {}});
    } else if (now == current.end() || now->second != *value) {
      changes.push_back(ValueChange{name, false, std::move(*value)});
    }
  }
  return changes;
}

// A stored name list as the import writes it: `count` names, none empty.
bool isNameList(const std::u16string& joined, std::size_t count) {
  std::vector<std::u16string> names = splitNames(joined);
  if (names.size() != count) return false;
  for (const std::u16string& name : names) {
    if (name.empty()) return false;
  }
  return true;
}

// The file's bytes, read whole, decoded and checked line by line into
// `read`'s plan and state.
void checkBytes(std::string bytes, SettingsFileRead& read) {
  bool readAsAnsi = false;
  AnsiDecoder decode = [](const std::string& in, std::u16string& out) {
    return decodeAnsi(SYSTEM_CODE_PAGE, in, out);
  };
  bytes = readableBytes(std::move(bytes), decode, readAsAnsi);
  read.plan = planImport(memoryByteSource(bytes.data(), bytes.size()));
  switch (read.plan.result) {
    case PlanResult::Ready:
      read.state = SettingsFileState::Clean;
      break;
    case PlanResult::NothingToImport:
      read.state = SettingsFileState::NothingToImport;
      break;
    case PlanResult::Rejected:
      read.state = SettingsFileState::Rejected;
      break;
  }
}

}  // namespace

FileRead readSettingsFile(const std::u16string& path, FileStamp& stamp, std::string& bytes) {
  std::string().swap(bytes);
  stamp = FileStamp{};
  UniqueKernelHandle file(CreateFileW(wide(path.c_str()), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return whyNotOpened(GetLastError());
  }
  BY_HANDLE_FILE_INFORMATION before{};
  if (!GetFileInformationByHandle(file.get(), &before)) return FileRead::Refused;
  stamp = stampOf(before);
  // Not read at all: a wrong file in its place must not take the memory.
  if (stamp.size > MAX_SETTINGS_FILE_BYTES) return FileRead::TooBig;
  bytes.resize(static_cast<std::size_t>(stamp.size));
  FileRead read = readAll(file.get(), bytes);
  BY_HANDLE_FILE_INFORMATION after{};
  if (read == FileRead::Read &&
      (!GetFileInformationByHandle(file.get(), &after) || stampOf(after) != stamp)) {
    read = FileRead::Unsettled;
  }
  if (read != FileRead::Read) std::string().swap(bytes);
  return read;
}

SettingsFileRead checkSettingsFile(const std::u16string& path, unsigned lockedRetryMs) {
  SettingsFileRead read;
  read.fullPath = fullPathOf(wide(path.c_str()));
  const DWORD started = GetTickCount();
  FileStamp stamp;
  std::string bytes;
  for (;;) {
    switch (readSettingsFile(path, stamp, bytes)) {
      case FileRead::Read:
        checkBytes(std::move(bytes), read);
        return read;
      case FileRead::Missing:
      case FileRead::Refused:
        read.state = SettingsFileState::NoFile;
        return read;
      case FileRead::TooBig:
        read.state = SettingsFileState::TooBig;
        read.fileBytes = stamp.size;
        return read;
      case FileRead::Held:
      case FileRead::Unsettled:
        break;
    }
    if (GetTickCount() - started >= lockedRetryMs) {
      read.state = SettingsFileState::Locked;
      return read;
    }
    Sleep(LOCK_RETRY_STEP_MS);
  }
}

// The calendar's headings as the import stores them: the file's, or for a
// file that gives none, the stored weekDaysAbbr that the clock keeps (ddx),
// written in the place of their deletion. Empty for none.
std::u16string calendarHeadings(const ImportPlan& plan, HKEY key) {
  if (!plan.state.weekDayText.empty()) return plan.state.weekDayText;
  std::u16string kept;
  if (readString(key, VALUE_WEEK_DAYS_ABBR, kept) && isNameList(kept, 7)) return kept;
  return std::u16string();
}

UniqueKey openSettingsKeyForWriting() {
  UniqueKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    key.release();
  }
  return key;
}

StoreResult keyRefused() {
  StoreResult result;
  result.stored = false;
  return result;
}

// The one place an import writes the key.
StoreResult storeSettings(const ImportPlan& plan, std::u16string& calendarWeekDays) {
  UniqueKey key = openSettingsKeyForWriting();
  if (!key) return keyRefused();
  StoreResult finished = finishInterruptedStore(key.get());
  if (!finished.stored) return finished;
  KeyValues current;
  if (!readAllValues(key.get(), current)) return keyRefused();
  calendarWeekDays = calendarHeadings(plan, key.get());
  return storeChanges(key.get(), changesFor(plan, calendarWeekDays, current), current);
}

StoreResult finishInterruptedImport() {
  UniqueKey key;
  // No key: nothing was ever imported, and nothing is left to finish.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ | KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) {
    key.release();
    return StoreResult{};
  }
  return finishInterruptedStore(key.get());
}

void loadStoredOptions(ControllerOptions& options, std::u16string& weekDayText, std::u16string& monthText) {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    key.release();
    return;
  }
  int number = 0;
  if (readDword(key.get(), VALUE_RESTART, number)) options.restart = number != 0;
  if (readDword(key.get(), VALUE_WEEK_START, number)) options.weekStart = number == 1 ? 1 : 0;
  if (readDword(key.get(), VALUE_TOP_CALENDAR, number)) options.topCalendar = number != 0;
  // Outside 1 to 255 it is no transparency the import stores: opaque.
  if (readDword(key.get(), VALUE_CALENDAR_TRANSPARENCY, number)) {
    options.calendarTransparency = number >= 1 && number <= 255 ? static_cast<std::uint8_t>(number) : 0;
  }
  // Outside their ranges they are no values the import stores: the defaults.
  if (readDword(key.get(), VALUE_OVERLAY_OFFSET, number)) {
    options.overlayOffset = number >= 0 && number <= MAX_OVERLAY_OFFSET ? number : -1;
  }
  if (readDword(key.get(), VALUE_OVERLAY_WIDTH, number)) {
    options.overlayWidth = number >= 0 && number <= MAX_OVERLAY_WIDTH ? number : 0;
  }
  std::u16string text;
  if (readString(key.get(), VALUE_CALENDAR_WEEK_DAYS, text) && isNameList(text, 7)) weekDayText = text;
  if (readString(key.get(), VALUE_CALENDAR_MONTHS, text) && isNameList(text, 12)) monthText = text;
}

namespace {

// The system's words for a refusal, without the line end it ends with.
std::string systemReason(LONG error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length != 0 && text) reason = narrowUtf8(text, static_cast<int>(length));
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
    reason.pop_back();
  }
  if (reason.empty()) reason = "Windows gave error " + std::to_string(error) + ".";
  return reason;
}

void showStoreFailure(const StoreResult& stored, UINT boxStyle) {
  if (stored.valueName.empty()) {
    showBox(registryFailureText(SETTINGS_KEY_PATH).c_str(), ERROR_CAPTION, MB_ICONWARNING | boxStyle);
    return;
  }
  const std::string name = narrowUtf8(wide(stored.valueName.c_str()), static_cast<int>(stored.valueName.size()));
  showBox(registryWriteFailureText(std::string(SETTINGS_KEY_PATH) + "\\" + name, systemReason(stored.error)).c_str(),
          ERROR_CAPTION, MB_ICONWARNING | boxStyle);
}

// A checked read stored, or its box shown: true when it was stored, and
// then the outputs hold its options and names.
bool storeOrTell(const SettingsFileRead& read, RejectionWords rejectionWords, UINT boxStyle,
                 ControllerOptions& options, std::u16string& weekDayText, std::u16string& monthText) {
  if (read.state == SettingsFileState::Rejected) {
    const std::string words = rejectionWords(shownName(read.fullPath), read.plan);
    showBox(rejectedFileText(read.plan.rejectedLine, words, read.fullPath).c_str(), ERROR_CAPTION,
            MB_ICONWARNING | boxStyle);
    return false;
  }
  std::u16string calendarWeekDays;
  StoreResult stored = storeSettings(read.plan, calendarWeekDays);
  if (!stored.stored) {
    showStoreFailure(stored, boxStyle);
    return false;
  }
  options = read.plan.state.options;
  weekDayText = calendarWeekDays;
  monthText = read.plan.state.monthText;
  return true;
}

}  // namespace

bool importSettingsFile(const std::u16string& path, RejectionWords rejectionWords, ControllerOptions& options,
                        std::u16string& weekDayText, std::u16string& monthText) {
  // Before anything reads the key: an import that a kill cut short is made
  // whole first. Refused, the box says so and the start goes on with the key
  // as it is; the next save tries again.
  StoreResult finished = finishInterruptedImport();
  if (!finished.stored) showStoreFailure(finished, 0);
  SettingsFileRead read = checkSettingsFile(path, START_LOCK_RETRY_MS);
  switch (read.state) {
    case SettingsFileState::Clean:
    case SettingsFileState::Rejected:
      return storeOrTell(read, rejectionWords, 0, options, weekDayText, monthText);
    case SettingsFileState::Locked:
      showBox(lockedFileText(read.fullPath).c_str(), KVARNEL_CAPTION);
      loadStoredOptions(options, weekDayText, monthText);
      return true;
    case SettingsFileState::TooBig:
      showBox(bigFileText(read.fullPath, read.fileBytes, MAX_SETTINGS_FILE_BYTES).c_str(), ERROR_CAPTION);
      loadStoredOptions(options, weekDayText, monthText);
      return true;
    case SettingsFileState::NothingToImport:
    case SettingsFileState::NoFile:
      loadStoredOptions(options, weekDayText, monthText);
      return true;
  }
  return true;
}

// A save while the program runs: the same check and the same boxes as at
// start, but a rejected file (or a key that cannot be opened) leaves the
// program running with what it had. Its box is the start's; it comes
// forward, as the user is in the editor that saved the file.
SettingsReimport reimportSettingsFile(const std::string& bytes, const std::u16string& fullPath,
                                      RejectionWords rejectionWords, ControllerOptions& options, std::u16string& weekDayText,
                                      std::u16string& monthText) {
  SettingsFileRead read;
  read.fullPath = narrowUtf8(reinterpret_cast<const wchar_t*>(fullPath.c_str()), static_cast<int>(fullPath.size()));
  checkBytes(bytes, read);
  // Nothing to import: the key keeps the last import, as at start.
  if (read.state != SettingsFileState::Clean && read.state != SettingsFileState::Rejected) {
    return SettingsReimport::Unchanged;
  }
  return storeOrTell(read, rejectionWords, MB_SETFOREGROUND | MB_TOPMOST, options, weekDayText, monthText)
             ? SettingsReimport::Imported
             : SettingsReimport::Told;
}

}  // namespace kvarnel
