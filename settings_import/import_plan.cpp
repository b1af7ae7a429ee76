/*
 * Pulls lines from the reader one at a time, classifies each, applies it to the plan's state and
 * queues the value it yields. A failed read or a refused line returns at once, before the closing
 * steps. Only after the reader's end is the last row closed and are the option writes appended.
 */
#include "settings_import/import_plan.h"

#include <utility>

namespace kvarnel {

ImportPlan planImport(ByteSource source) {
  ImportPlan plan;
  LineReader reader(std::move(source), LINE_BUFFER_BYTES);
  SettingsLine read;
  ClassifiedLine line;  // kept from line to line, with its value's storage
  bool anyStatement = false;
  for (;;) {
    ReadResult result = reader.next(read);
    if (result == ReadResult::End) break;
    if (result == ReadResult::Failed) {
      plan.result = PlanResult::Rejected;
      plan.rejectedLine = reader.lineNumber() + 1;
      plan.unreadable = true;
      return plan;
    }
    classifySettingsLine(read, line);
    if (line.kind != LineKind::Blank) anyStatement = true;
    ImmediateWrite write;
    if (!applyLine(plan.state, line, write)) {
      plan.result = PlanResult::Rejected;
      plan.rejectedLine = read.number;
      plan.rejectedRead = std::move(read);
      plan.rejectedClass = std::move(line);
      return plan;
    }
    if (write.type != ImmediateWrite::Type::None) plan.writes.push_back(std::move(write));
  }
  // Going on would queue deletions for the options such a file does not give.
  if (!anyStatement) {
    plan.result = PlanResult::NothingToImport;
    return plan;
  }
  plan.rowCount = finishRows(plan.state);
  appendOptionWrites(plan.state, plan.writes);
  return plan;
}

}  // namespace kvarnel
