// The import's reading half: the whole settings file read and checked with
// the import's own rules before anything is stored, so that a rejected file
// changes nothing. Portable; the registry half is the import driver's.
#pragma once

#include <string>
#include <vector>

#include "settings_import/import_rules.h"
#include "settings_import/line_reader.h"

namespace kvarnel {

// What the checker says of a file the import leaves alone.
constexpr char NOTHING_TO_IMPORT[] = "nothing to import; Kvarnel keeps its last settings";

enum class PlanResult {
  Ready,            // clean: `writes` and the rows are what the key gets
  NothingToImport,  // no statement at all (empty, a byte-order mark, blanks, comments)
  Rejected,         // a line the import rejects, or a read that failed
};

struct ImportPlan {
  PlanResult result = PlanResult::Ready;
  ImportState state;
  // Fonts, margins and name lists in the file's order, then the stored
  // options and the deletions of what the file does not give.
  std::vector<ImmediateWrite> writes;
  int rowCount = 0;
  // What was rejected, as data: the import says no words of its own, the
  // checker's table of messages says them (checker/rejection_message.h).
  int rejectedLine = 0;     // as an editor counts
  bool unreadable = false;  // the read failed there; the line is unset
  // The rejected line as read and as classified; `state` is as applyLine
  // left it for that line.
  SettingsLine rejectedRead;
  ClassifiedLine rejectedClass;
};

// Reads every line of `source`, stopping at the first one rejected.
ImportPlan planImport(ByteSource source);

}  // namespace kvarnel
