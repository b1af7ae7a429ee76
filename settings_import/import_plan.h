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
  Rejected,         // a line the import rejects; `message` says why
};

struct ImportPlan {
  PlanResult result = PlanResult::Ready;
  ImportState state;
  // Fonts, margins and name lists in the file's order, then the stored
  // options and the deletions of what the file does not give.
  std::vector<ImmediateWrite> writes;
  int rowCount = 0;
  int rejectedLine = 0;  // as an editor counts
  std::string message;   // the checker's one-line message for that line
};

// Reads every line of `source`; `fileName` begins the message.
ImportPlan planImport(ByteSource source, const std::string& fileName);

}  // namespace kvarnel
