#include "settings_import/settings_import_win.h"

#include <windows.h>

#include <algorithm>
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
  KeyWriter writer{key.get(), {}};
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
    performWrite(writer, write);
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
  writeRows(writer, state.rows, count);
  for (int margin = 0; margin < 4; ++margin) {
    if (!state.marginGiven[margin]) deleteValue(key.get(), MARGIN_NAMES[margin]);
  }
  // Last, once everything this import writes is written.
  if (mayHoldLeftovers(writer)) deleteLeftovers(key.get(), count, state.fonts.size());
  return true;
}

}  // namespace kvarnel
