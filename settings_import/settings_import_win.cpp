#include "settings_import/settings_import_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "settings_import/file_text.h"
#include "settings_import/rejection_message.h"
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
// Value names are at most 16,383 characters; ours are far shorter, and a
// longer name cannot be one of ours.
constexpr DWORD VALUE_NAME_UNITS = 16384;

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

enum class Opened { Yes, Locked, No };

// Without write sharing: a writer cannot change the file under the read,
// and a file a writer still holds cannot be opened so.
Opened openShuttingOutWriters(const std::u16string& path, UniqueKernelHandle& file) {
  HANDLE handle = CreateFileW(wide(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    file.reset(handle);
    return Opened::Yes;
  }
  DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Opened::Locked : Opened::No;
}

// False when a read fails or the file is past MAX_SETTINGS_FILE_BYTES.
bool readWhole(HANDLE file, std::string& bytes) {
  std::vector<char> chunk(READ_CHUNK_BYTES);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk.data(), READ_CHUNK_BYTES, &got, nullptr)) return false;
    if (got == 0) return true;
    if (bytes.size() + got > MAX_SETTINGS_FILE_BYTES) return false;
    bytes.append(chunk.data(), got);
  }
}

// Every value this import writes goes through here, so that the names it
// wrote are known without a list of them kept by hand: with them the key's
// value count tells whether anything else is there to look for.
struct KeyWriter {
  HKEY key;
  std::vector<std::u16string> written;

  void dword(const std::u16string& name, int value) {
    if (writeDword(key, name.c_str(), value)) written.push_back(name);
  }
  void string(const std::u16string& name, const std::u16string& text) {
    if (writeString(key, name.c_str(), text.c_str(), text.size())) written.push_back(name);
  }
};

void performWrite(KeyWriter& writer, const ImmediateWrite& write) {
  switch (write.type) {
    case ImmediateWrite::Type::None:
      break;
    case ImmediateWrite::Type::Dword:
      writer.dword(write.name, write.number);
      break;
    case ImmediateWrite::Type::String:
      writer.string(write.name, write.text);
      break;
    case ImmediateWrite::Type::Delete:
      deleteValue(writer.key, write.name.c_str());
      break;
  }
}

void writeRowText(KeyWriter& writer, char16_t letter, int row, const std::vector<std::u16string>& list) {
  std::u16string name = rowValueName(letter, row);
  std::size_t k = static_cast<std::size_t>(row);
  if (k < list.size() && !list[k].empty()) {
    writer.string(name, list[k]);
  } else {
    deleteValue(writer.key, name.c_str());
  }
}

// Whether the key may hold a value besides those this import wrote and
// those earlier imports or the calendar left that stay. Listing a key of
// thousands of rows after every import cost more than the import; its
// value count, against the names written and the kept ones present, says
// when there is nothing to find. Any doubt lists.
bool mayHoldLeftovers(KeyWriter& writer) {
  DWORD values = 0;
  if (RegQueryInfoKeyW(writer.key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return true;
  }
  std::vector<std::u16string>& names = writer.written;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::size_t expected = names.size();
  for (const char16_t* kept : KEPT_VALUE_NAMES) {
    if (std::binary_search(names.begin(), names.end(), std::u16string(kept))) continue;
    if (RegQueryValueExW(writer.key, wide(kept), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) ++expected;
  }
  return values != expected;
}

// Row and font values that earlier imports wrote and this one does not write
// again. Found by listing the key, so that neither a stored count nor a
// guess of how many there might be decides what goes.
void deleteLeftovers(HKEY key, int rowCount, std::size_t fontCount) {
  std::vector<std::u16string> leftovers;
  std::vector<wchar_t> name(VALUE_NAME_UNITS);
  for (DWORD index = 0;; ++index) {
    DWORD length = VALUE_NAME_UNITS;
    LONG status = RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) continue;  // too long to be one of ours
    if (status != ERROR_SUCCESS) break;
    std::u16string value(reinterpret_cast<const char16_t*>(name.data()), length);
    if (isLeftoverValue(value, rowCount, fontCount)) leftovers.push_back(std::move(value));
  }
  // Deleting while listing would shift the indexes under the listing.
  for (const std::u16string& value : leftovers) deleteValue(key, value.c_str());
}

void writeRows(KeyWriter& writer, const ClockRows& rows, int count) {
  for (int k = count - 1; k >= 0; --k) {
    writeRowText(writer, u'l', k, rows.texts[ALIGN_LEFT]);
    writeRowText(writer, u'r', k, rows.texts[ALIGN_RIGHT]);
    writeRowText(writer, u'c', k, rows.texts[ALIGN_CENTRE]);
    std::u16string name = rowValueName(u'v', k);
    std::size_t row = static_cast<std::size_t>(k);
    if (row < rows.spacing.size() && rows.spacing[row] != 0) {
      writer.dword(name, rows.spacing[row]);
    } else {
      deleteValue(writer.key, name.c_str());
    }
  }
  writer.dword(VALUE_CLOCK_LINES, count);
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
  read.plan = planImport(memoryByteSource(bytes.data(), bytes.size()), shownName(read.fullPath));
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

SettingsFileRead readSettingsFile(const std::u16string& path, unsigned lockedRetryMs) {
  SettingsFileRead read;
  read.fullPath = fullPathOf(wide(path.c_str()));
  UniqueKernelHandle file;
  DWORD started = GetTickCount();
  for (;;) {
    Opened opened = openShuttingOutWriters(path, file);
    if (opened == Opened::Yes) break;
    if (opened == Opened::No) {
      read.state = SettingsFileState::NoFile;
      return read;
    }
    if (GetTickCount() - started >= lockedRetryMs) {
      read.state = SettingsFileState::Locked;
      return read;
    }
    Sleep(LOCK_RETRY_STEP_MS);
  }
  std::string bytes;
  bool whole = readWhole(file.get(), bytes);
  file.reset();  // the file is the writers' again before any line is parsed
  if (!whole) {
    read.state = SettingsFileState::Rejected;
    read.plan.result = PlanResult::Rejected;
    read.plan.rejectedLine = 1;
    read.plan.message = unreadableLine(shownName(read.fullPath), 1);
    return read;
  }
  checkBytes(std::move(bytes), read);
  return read;
}

// The one place an import writes the key.
bool storeSettings(const ImportPlan& plan, std::u16string& calendarWeekDays) {
  UniqueKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    key.release();
    return false;
  }
  calendarWeekDays = plan.state.weekDayText;
  // The clock keeps the stored weekDaysAbbr when a file gives none (ddx);
  // so do the calendar's headings, written in the place of their deletion.
  std::u16string kept;
  if (calendarWeekDays.empty() && readString(key.get(), VALUE_WEEK_DAYS_ABBR, kept) && isNameList(kept, 7)) {
    calendarWeekDays = kept;
  }
  KeyWriter writer{key.get(), {}};
  for (const ImmediateWrite& write : plan.writes) {
    if (write.type == ImmediateWrite::Type::Delete && write.name == VALUE_CALENDAR_WEEK_DAYS &&
        !calendarWeekDays.empty()) {
      writer.string(write.name, calendarWeekDays);
      continue;
    }
    performWrite(writer, write);
  }
  writeRows(writer, plan.state.rows, plan.rowCount);
  // Last, once everything this import writes is written.
  if (mayHoldLeftovers(writer)) deleteLeftovers(key.get(), plan.rowCount, plan.state.fonts.size());
  return true;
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

// A checked read stored, or its box shown: true when it was stored, and
// then the outputs hold its options and names.
bool storeOrTell(const SettingsFileRead& read, UINT boxStyle, ControllerOptions& options,
                 std::u16string& weekDayText, std::u16string& monthText) {
  if (read.state == SettingsFileState::Rejected) {
    showBox(rejectedFileText(read.plan.rejectedLine, read.plan.message, read.fullPath).c_str(), ERROR_CAPTION,
            MB_ICONWARNING | boxStyle);
    return false;
  }
  std::u16string calendarWeekDays;
  if (!storeSettings(read.plan, calendarWeekDays)) {
    showBox(registryFailureText(SETTINGS_KEY_PATH).c_str(), ERROR_CAPTION, MB_ICONWARNING | boxStyle);
    return false;
  }
  options = read.plan.state.options;
  weekDayText = calendarWeekDays;
  monthText = read.plan.state.monthText;
  return true;
}

}  // namespace

bool importSettingsFile(const std::u16string& path, ControllerOptions& options, std::u16string& weekDayText,
                        std::u16string& monthText) {
  SettingsFileRead read = readSettingsFile(path, START_LOCK_RETRY_MS);
  switch (read.state) {
    case SettingsFileState::Clean:
    case SettingsFileState::Rejected:
      return storeOrTell(read, 0, options, weekDayText, monthText);
    case SettingsFileState::Locked:
      showBox(lockedFileText(read.fullPath).c_str(), KVARNEL_CAPTION);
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
                                      ControllerOptions& options, std::u16string& weekDayText,
                                      std::u16string& monthText) {
  SettingsFileRead read;
  read.fullPath = narrowUtf8(reinterpret_cast<const wchar_t*>(fullPath.c_str()), static_cast<int>(fullPath.size()));
  checkBytes(bytes, read);
  // Nothing to import: the key keeps the last import, as at start.
  if (read.state != SettingsFileState::Clean && read.state != SettingsFileState::Rejected) {
    return SettingsReimport::Unchanged;
  }
  return storeOrTell(read, MB_SETFOREGROUND | MB_TOPMOST, options, weekDayText, monthText)
             ? SettingsReimport::Imported
             : SettingsReimport::Told;
}

}  // namespace kvarnel
