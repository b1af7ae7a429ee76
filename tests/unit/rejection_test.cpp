// The words for a rejected line that the rejection box quotes: the
// checker's one-line form, position and all, for each reason the import
// rejects a line.
#include <gtest/gtest.h>

#include <string>

#include "settings_import/import_rules.h"
#include "settings_import/rejection_message.h"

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
