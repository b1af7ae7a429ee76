// The words for a rejected line that the rejection box quotes: the
// checker's one-line form, position and all, for each reason the import
// rejects a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "checker/rejection_message.h"
#include "settings_import/import_plan.h"
#include "settings_import/import_rules.h"

namespace {

using namespace kvarnel;

// The line after `before` lines have been applied, as the import meets it.
std::string rejectionOf(const std::string& before, const std::u16string& text, int number) {
  ImportState state;
  ImmediateWrite write;
  for (char c : before) {
    if (c == 'r') {  // one row
      ClassifiedLine row = classifyLine(u"nline");
      applyLine(state, row, write);
    }
  }
  SettingsLine read;
  read.number = number;
  read.text = text;
  ClassifiedLine line = classifySettingsLine(read);
  if (applyLine(state, line, write)) return "accepted";
  return rejectionLine("Kvarnel.ini", read, line, state);
}

}  // namespace

TEST(RejectionLine, IsTheCheckersOneLineForm) {
  struct Case {
    std::string before;
    std::u16string text;
    std::string expected;
  } cases[] = {
      {"", u"clin HH:mm", "Kvarnel.ini:7:1: error: unknown keyword \"clin\"\nKvarnel.ini:7:1: note: did you mean \"cline\"?"},
      {"", u"bogus 1", "Kvarnel.ini:7:1: error: unknown keyword \"bogus\""},
      {"", u"\tAbove 3", "Kvarnel.ini:7:2: error: unknown keyword \"Above\"; keywords are case-sensitive: write \"above\""},
      {"", u"above = x", "Kvarnel.ini:7:9: error: a number is expected after \"above\""},
      {"", u"weekDays Mo,Tu", "Kvarnel.ini:7:15: error: the list has 1 name where \"weekDays\" needs 7, separated by \";\"\n"
                                "Kvarnel.ini:7:15: note: names are separated by \";\", not \",\""},
      {"", u"weekDays \u202E;b", "Kvarnel.ini:7:13: error: the list has 2 names where \"weekDays\" needs 7, separated by \";\""},
      {"", u"b\u202Eogus", "Kvarnel.ini:7:1: error: unknown keyword \"b\""},
      {std::string(1000, 'r'), u"cline H", "Kvarnel.ini:7:1: error: this would be clock row 1001, past the limit of 1000 rows"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rejectionOf(c.before, c.text, 7), c.expected);
  }
}

// The plan hands back what it rejected, and the box's words are made from
// that alone: the line as read (its number and text), as classified, the
// state it met, or the line where the read failed.
TEST(PlanRejectionLine, SaysWhatThePlanRejected) {
  std::string manyRows;
  for (int i = 0; i < MAX_CLOCK_ROWS; ++i) manyRows += "nline\n";
  struct Case {
    const char* what;
    std::string bytes;
    long failAfter;  // bytes the source gives before it fails; -1 never
    std::string expected;
  } cases[] = {
      {"a rejected line, its note too", "above 3\n\n# x\nclin HH:mm\ncline H\n", -1,
       "Kvarnel.ini:4:1: error: unknown keyword \"clin\"\nKvarnel.ini:4:1: note: did you mean \"cline\"?"},
      {"the state the line met", manyRows + "  cline H\n", -1,
       "Kvarnel.ini:" + std::to_string(MAX_CLOCK_ROWS + 1) + ":3: error: this would be clock row " +
           std::to_string(MAX_CLOCK_ROWS + 1) + ", past the limit of " + std::to_string(MAX_CLOCK_ROWS) + " rows"},
      {"a read that fails on line 3", "above 3\ncline H\ncline", 16,
       "Kvarnel.ini:3:1: error: the file cannot be read past here"},
      {"a read that fails at once", "cline H\n", 0, "Kvarnel.ini:1:1: error: the file cannot be read past here"},
  };
  for (const Case& c : cases) {
    std::size_t given = 0;
    ByteSource source = [&](char* buffer, std::size_t size) -> long {
      const std::size_t end = c.failAfter < 0 ? c.bytes.size() : static_cast<std::size_t>(c.failAfter);
      if (given >= end) return c.failAfter < 0 ? 0 : -1;
      const std::size_t n = std::min(size, end - given);
      c.bytes.copy(buffer, n, given);
      given += n;
      return static_cast<long>(n);
    };
    const ImportPlan plan = planImport(source);
    ASSERT_EQ(plan.result, PlanResult::Rejected) << c.what;
    EXPECT_EQ(planRejectionLine("Kvarnel.ini", plan), c.expected) << c.what;
  }
}
