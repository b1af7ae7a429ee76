#include "settings_import/settings_import_win.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "settings_import/import_rules.h"
#include "settings_import/line_parser.h"
#include "settings_import/line_reader.h"
#include "shared/decimal.h"
#include "shared/registry_win.h"
#include "shared/stored_values.h"
#include "shared/value_names.h"
#include "shared/win_handles_win.h"

namespace kvarnel {

namespace {

constexpr char SETTINGS_FILE_NAME[] = "Kvarnel.ini";
constexpr char ERROR_CAPTION[] = "Error";
// Value names are at most 16,383 characters; ours are far shorter, and a
// longer name cannot be one of ours.
constexpr DWORD VALUE_NAME_UNITS = 16384;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

void showWarning(const char* text) { MessageBoxA(nullptr, text, ERROR_CAPTION, MB_ICONWARNING); }

void performWrite(HKEY key, const ImmediateWrite& write) {
  switch (write.type) {
    case ImmediateWrite::Type::None:
      break;
    case ImmediateWrite::Type::Dword:
      writeDword(key, write.name.c_str(), write.number);
      break;
    case ImmediateWrite::Type::String:
      writeString(key, write.name.c_str(), write.text.c_str(), write.text.size());
      break;
  }
}

void writeRowText(HKEY key, char16_t letter, int row, const std::vector<std::u16string>& list) {
  std::u16string name = rowValueName(letter, row);
  std::size_t k = static_cast<std::size_t>(row);
  if (k < list.size() && !list[k].empty()) {
    writeString(key, name.c_str(), list[k].c_str(), list[k].size());
  } else {
    deleteValue(key, name.c_str());
  }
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

void writeRows(HKEY key, const ClockRows& rows, int count) {
  for (int k = count - 1; k >= 0; --k) {
    writeRowText(key, u'l', k, rows.texts[ALIGN_LEFT]);
    writeRowText(key, u'r', k, rows.texts[ALIGN_RIGHT]);
    writeRowText(key, u'c', k, rows.texts[ALIGN_CENTRE]);
    std::u16string name = rowValueName(u'v', k);
    std::size_t row = static_cast<std::size_t>(k);
    if (row < rows.spacing.size() && rows.spacing[row] != 0) {
      writeDword(key, name.c_str(), rows.spacing[row]);
    } else {
      deleteValue(key, name.c_str());
    }
  }
  writeDword(key, VALUE_CLOCK_LINES, count);
}

}  // namespace

bool importSettingsFile(ControllerOptions& options, std::u16string& weekDayText,
                        std::u16string& monthText) {
  // Binary: the reader itself knows UTF-16 and every kind of line end.
  UniqueFile file(std::fopen(SETTINGS_FILE_NAME, "rb"));
  if (!file) return true;  // no settings file: the key keeps the last import

  UniqueKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    file.reset();
    std::string text = std::string("Error can't open registry: ") + SETTINGS_KEY_PATH;
    showWarning(text.c_str());
    return false;
  }

  ImportState state;
  state.options = options;
  state.weekDayText = weekDayText;
  state.monthText = monthText;

  LineReader reader(fileByteSource(file.get()), LINE_BUFFER_BYTES);
  SettingsLine read;
  ClassifiedLine line;  // kept from line to line, with its value's storage
  bool failed = false;
  for (;;) {
    ReadResult result = reader.next(read);
    if (result == ReadResult::End) break;
    if (result == ReadResult::Failed) {
      failed = true;
      break;
    }
    classifySettingsLine(read, line);
    ImmediateWrite write;
    if (!applyLine(state, line, write)) {
      failed = true;
      break;
    }
    performWrite(key.get(), write);
  }

  options = state.options;
  weekDayText = state.weekDayText;
  monthText = state.monthText;

  if (failed) {
    key.reset();
    std::string text = "Error reading ini file at line ";
    appendDecimal(text, reader.lineNumber());
    showWarning(text.c_str());
    return false;
  }

  int count = finishRows(state);
  deleteLeftovers(key.get(), count, state.fonts.size());
  writeRows(key.get(), state.rows, count);
  for (int margin = 0; margin < 4; ++margin) {
    if (!state.marginGiven[margin]) deleteValue(key.get(), MARGIN_NAMES[margin]);
  }
  return true;
}

}  // namespace kvarnel
