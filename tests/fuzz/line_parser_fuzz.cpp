// The settings file over arbitrary bytes, through the import's own reader and
// rules: the bytes are read as lines (encodings, line ends, the bounded
// buffer, which is small here so that short inputs reach the over-long line),
// classified (into one reused line, which must give what a fresh line gives)
// and applied until the first rejected line, as the import does;
// the rows are finished and the leftover rule asked about them. The checker
// then reads the same bytes. Broken invariants trap.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "checker/rejection_message.h"
#include "checker/settings_check.h"
#include "settings_import/file_text.h"
#include "settings_import/import_plan.h"
#include "settings_import/import_rules.h"
#include "settings_import/line_parser.h"
#include "settings_import/line_reader.h"
#include "shared/settings_key.h"

using namespace kvarnel;

namespace {

// Small enough that a seed of a few hundred bytes holds over-long lines.
constexpr std::size_t FUZZ_LINE_BUFFER = 48;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void checkWrite(const ImmediateWrite& write) {
  if (write.type == ImmediateWrite::Type::String && write.name.rfind(u"font_", 0) == 0) {
    check(write.text.size() >= 3);
    for (std::size_t i = 0; i < 3; ++i) check(write.text[i] != 0);
  }
  if (write.type != ImmediateWrite::Type::None) check(!write.name.empty());
  // What the import writes now is never a row, so never a leftover either.
  check(!isLeftoverValue(write.name, 0, MAX_FONT_ENTRIES, MAX_ZONE_ENTRIES) ||
        write.name.rfind(u"font_", 0) == 0 || write.name.rfind(u"zone_", 0) == 0);
  if (write.type == ImmediateWrite::Type::String && write.name.rfind(u"zone_", 0) == 0) check(!write.text.empty());
}

void checkLine(const SettingsLine& read, ClassifiedLine& line) {
  check(read.text.find(u'\0') == std::u16string::npos);
  check(read.text.size() < FUZZ_LINE_BUFFER);
  if (read.overLong) {
    check(line.kind == LineKind::Blank || (line.kind == LineKind::Invalid && line.reason == RejectReason::LineTooLong));
  }
  if (line.kind == LineKind::Invalid) {
    check(line.reason != RejectReason::None);
    check(line.faultAt <= read.text.size());
  }
  if (line.kind == LineKind::Effect) check(!line.hasNumber || (line.number >= 0 && line.number <= 3));
}

// The line the import keeps from line to line gives what a fresh one gives.
bool sameLine(const ClassifiedLine& a, const ClassifiedLine& b) {
  return a.kind == b.kind && a.hasNumber == b.hasNumber && a.number == b.number && a.value == b.value &&
         a.keywordStart == b.keywordStart && a.valueStart == b.valueStart && a.reason == b.reason &&
         a.faultAt == b.faultAt && a.item == b.item;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  LineReader reader(memoryByteSource(bytes, size), FUZZ_LINE_BUFFER);
  ImportState state;
  SettingsLine read;
  ClassifiedLine line;  // reused, as the import reuses it
  int expectedNumber = 0;
  bool rejected = false;
  for (;;) {
    ReadResult result = reader.next(read);
    check(result != ReadResult::Failed);  // memory never fails
    if (result == ReadResult::End) break;
    check(read.number == ++expectedNumber);
    classifySettingsLine(read, line);
    check(sameLine(line, classifySettingsLine(read)));
    checkLine(read, line);
    ImmediateWrite write;
    if (!applyLine(state, line, write)) {
      check(line.kind == LineKind::Invalid && line.reason != RejectReason::None);
      rejected = true;
      break;
    }
    checkWrite(write);
    check(state.rows.current <= MAX_CLOCK_ROWS);
    check(state.fonts.size() <= static_cast<std::size_t>(MAX_FONT_ENTRIES));
  }
  check(reader.lineNumber() == expectedNumber);
  if (!rejected) {
    int rows = finishRows(state);
    check(rows >= 0 && rows <= MAX_CLOCK_ROWS);
    for (const std::vector<std::u16string>& texts : state.rows.texts) {
      check(texts.size() <= static_cast<std::size_t>(rows));
      for (const std::u16string& text : texts) check(text.empty() || text.size() >= 3);
    }
    check(state.rows.spacing.size() <= static_cast<std::size_t>(rows));
    // Rows this import writes are never leftovers; the next one is.
    check(!isLeftoverValue(rowValueName(u'v', rows > 0 ? rows - 1 : 0), rows > 0 ? rows : 1, 0, 0));
    check(isLeftoverValue(rowValueName(u'l', rows), rows, 0, 0));
    check(isLeftoverValue(rowValueName(u'z', rows), rows, 0, 0));
    check(isLeftoverValue(fontValueName(static_cast<int>(state.fonts.size())), rows, state.fonts.size(), 0));
    check(isLeftoverValue(zoneValueName(static_cast<int>(state.zones.size())), rows, 0, state.zones.size()));
    check(state.zones.size() <= static_cast<std::size_t>(MAX_ZONE_ENTRIES));
  }

  // The import's reading half over the same bytes, after the ANSI rule (here
  // a Latin-1 decoder, one unit per byte): a rejected file names its line in
  // the checker's form, a clean one only writes that the registry can hold.
  bool readAsAnsi = false;
  std::string readable = readableBytes(std::string(bytes, size), [](const std::string& in, std::u16string& out) {
    out.assign(in.begin(), in.end());
    for (char16_t& unit : out) unit &= 0xFF;
    return true;
  }, readAsAnsi);
  check(readAsAnsi == isAnsiText(std::string(bytes, size)));
  if (readAsAnsi) check(readable.size() == 2 + 2 * size);
  ImportPlan plan = planImport(memoryByteSource(readable.data(), readable.size()));
  if (plan.result == PlanResult::Rejected) {
    check(plan.rejectedLine >= 1);
    check(plan.unreadable || plan.rejectedRead.number == plan.rejectedLine);
    const std::string message = planRejectionLine("f.ini", plan);
    check(message.rfind("f.ini:" + std::to_string(plan.rejectedLine) + ":", 0) == 0);
    check(message.find(": error: ") != std::string::npos);
    // Its notes follow on lines of the same form.
    for (std::size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at + 1)) {
      check(message.compare(at + 1, 6, "f.ini:") == 0);
      check(message.find(": note: ", at) != std::string::npos);
    }
  } else if (plan.result == PlanResult::Ready) {
    check(plan.rowCount >= 0 && plan.rowCount <= MAX_CLOCK_ROWS);
    for (const ImmediateWrite& write : plan.writes) check(write.type != ImmediateWrite::Type::None && !write.name.empty());
  } else {
    check(plan.writes.empty());
  }

  std::tm now{};
  now.tm_year = 126;
  now.tm_mon = 11;
  now.tm_mday = 22;
  now.tm_hour = 17;
  std::string report;
  CheckOptions options;
  options.now = now;
  options.brief = true;
  CheckResult result =
      checkSettings(memoryByteSource(bytes, size), "f.ini", options, [&](const std::string& text) { report += text; });
  check(result == CHECK_CLEAN || result == CHECK_WARNINGS || result == CHECK_ERRORS);
  // In the brief form messages start "f.ini:LINE:", the report's own notes
  // "f.ini: note:"; there is no summary ("f.ini: N rows"), and quoted user
  // text never starts a line.
  auto startsSummary = [&](std::size_t at) { return report.compare(at, 7, "f.ini: ") == 0 && at + 7 < report.size() &&
                                                   report[at + 7] >= '0' && report[at + 7] <= '9'; };
  bool summary = startsSummary(0);
  for (std::size_t at = report.find('\n'); at != std::string::npos && !summary; at = report.find('\n', at + 1)) {
    summary = startsSummary(at + 1);
  }
  check(!summary);
  // A file without a statement has a line that says so, and no error.
  bool nothing = report.find(std::string("f.ini: warning: ") + NOTHING_TO_IMPORT + "\n") != std::string::npos;
  check(!nothing || result == CHECK_WARNINGS);
  // Nothing that would steer a terminal reaches the report raw.
  for (unsigned char c : report) check(c == '\n' || (c >= 0x20 && c != 0x7F));
  return 0;
}
